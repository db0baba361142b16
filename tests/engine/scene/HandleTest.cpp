// Handles: a slot and a generation. A handle kept past its target's destruction reads as empty, also
// once the slot has a new owner, for plain trackables and for the world's objects and components.
#include "engine/scene/Handle.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

using namespace eng;

namespace {

struct Thing : Trackable {};

class HandleMarker : public Component {};
ENG_COMPONENT(HandleMarker) {}

TEST(Handles, AStaleHandleNeverResolvesToTheSlotsNextOwner) {
    auto first = std::make_unique<Thing>();
    Handle<Thing> stale(first.get());
    const uint32_t slot = first->slot();
    ASSERT_EQ(stale.get(), first.get());
    first.reset();
    EXPECT_FALSE(stale);

    auto second = std::make_unique<Thing>();
    ASSERT_EQ(second->slot(), slot) << "the freed slot is taken again";
    EXPECT_EQ(stale.get(), nullptr) << "the old handle reads empty, not as the slot's new owner";
    EXPECT_FALSE(Handle<Thing>(second.get()) == stale);
    EXPECT_EQ(Handle<Thing>(second.get()).get(), second.get());

    Handle<Thing> copy = stale, none;
    EXPECT_FALSE(copy);
    EXPECT_FALSE(none);
    Handle<Thing> fresh(second.get());
    fresh.reset();
    EXPECT_FALSE(fresh);
}

TEST(Handles, DestroyedObjectsAndComponentsLeaveEmptyHandlesWhenTheirSlotsAreReused) {
    World w;
    GameObject& old = w.createObject("old");
    HandleMarker* oldMarker = old.addComponent<HandleMarker>();
    Handle<GameObject> oldObject(&old);
    Handle<HandleMarker> oldComponent(oldMarker);
    Handle<Component> asBase(oldComponent);  // converted handles keep the slot and the generation
    const uint32_t objectSlot = old.slot(), componentSlot = oldMarker->slot();
    w.frame(0.02);
    w.destroy(old);
    w.frame(0.02);

    // The next object and component made take the freed slots (the free list gives the latest first).
    GameObject& next = w.createObject("next");
    HandleMarker* nextMarker = next.addComponent<HandleMarker>();
    const bool reused = next.slot() == componentSlot || next.slot() == objectSlot ||
                        nextMarker->slot() == componentSlot || nextMarker->slot() == objectSlot;
    ASSERT_TRUE(reused) << "the test must reuse a freed slot to mean anything";
    EXPECT_EQ(oldObject.get(), nullptr);
    EXPECT_EQ(oldComponent.get(), nullptr);
    EXPECT_EQ(asBase.get(), nullptr);
    EXPECT_EQ(Handle<GameObject>(&next).get(), &next);
    EXPECT_EQ(Handle<HandleMarker>(nextMarker).get(), nextMarker);
}

}  // namespace
