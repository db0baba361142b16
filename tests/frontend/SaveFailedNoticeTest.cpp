/*
 * Follows the notice of a failed save through its life in a bare world, from showing at full
 * strength through its fade to its removal, with frames of a sixtieth of a second.
 */
#include "frontend/SaveFailedNotice.h"

#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"

namespace {

TEST(SaveFailedNotice, ShowsTheLocalizedLineOnceThenFadesAndGoes) {
    eng::World world;
    SaveFailedNotice::show(world);
    SaveFailedNotice::show(world);  // a second failure while it shows adds nothing
    eng::GameObject* notice = world.find("SaveFailedNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->persistent()) << "stays across a scene change";
    eng::GameObject* label = world.find("SaveFailedNotice/Notice/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<eng::UILabel>()->key, "label_save_failed");
    world.setTimeScale(1e-8f);  // a frozen race: the notice keeps real time
    for (int i = 0; i < 60 * 3; ++i) world.frame(1.0 / 60.0);
    ASSERT_NE(world.find("SaveFailedNotice"), nullptr);
    EXPECT_FLOAT_EQ(notice->getComponent<eng::UIPanel>()->alpha, 1.0f);
    // The 180 frames before this made 3 seconds at full alpha. These 50 bring it to about 3.8
    // seconds, more than halfway through the fade, and the next 20 to about 4.2, when the object
    // is gone and the notice pointer must not be used.
    for (int i = 0; i < 50; ++i) world.frame(1.0 / 60.0);
    ASSERT_NE(world.find("SaveFailedNotice"), nullptr);
    EXPECT_LT(notice->getComponent<eng::UIPanel>()->alpha, 0.5f) << "fading";
    for (int i = 0; i < 20; ++i) world.frame(1.0 / 60.0);
    EXPECT_EQ(world.find("SaveFailedNotice"), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);
}

}  // namespace
