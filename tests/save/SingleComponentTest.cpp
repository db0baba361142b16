/*
 * Follows a single component through its life in a world: Instance creates it when none is live,
 * returns the same one afterwards, and takes over one that a scene already holds.
 */
#include "save/SingleComponent.h"

#include <gtest/gtest.h>

namespace {
class PromoManager : public SingleComponent<PromoManager> {};
ENG_COMPONENT(PromoManager) {}
}  // namespace

TEST(SingleComponent, TakesTheLiveOneElseMakesOneNamedAfterTheType) {
    eng::World w;
    EXPECT_TRUE(PromoManager::IsDestroyed());
    PromoManager* made = PromoManager::Instance(w);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "PromoManager");
    EXPECT_EQ(PromoManager::Instance(w), made);
    EXPECT_FALSE(PromoManager::IsDestroyed());

    w.destroy(made->gameObject());
    // A frame is run before the check, so the test requires the component to be gone only after
    // that frame.
    w.frame(1.0 / 60);
    EXPECT_TRUE(PromoManager::IsDestroyed());
    // A scene that already carries one: that one is taken, nothing new is made.
    PromoManager* placed = w.createObject("promo").addComponent<PromoManager>();
    EXPECT_EQ(PromoManager::Instance(w), placed);
    EXPECT_EQ(w.find("PromoManager"), nullptr);
}
