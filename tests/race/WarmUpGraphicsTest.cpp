// Showing heavy objects once beside the player's car at the start of a race.
#include "race/WarmUpGraphics.h"

#include <gtest/gtest.h>

#include "car/RaceFixture.h"

using namespace race_test;

TEST(WarmUpGraphics, EachObjectVisitsTheCarForAFrameAndGoesBack) {
    RaceWorld race({.controller = false, .extraObjects = R"(
        {"name": "heavy_a", "position": [100, 3, -2000]}, {"name": "heavy_b", "position": [-100, 4, -2000]},
        {"name": "WarmUpGraphics", "components": [{"type": "WarmUpGraphics", "objects": ["heavy_a", "heavy_b"]}]},)"});
    eng::Transform& a = race.world.find("heavy_a")->transform();
    eng::Transform& b = race.world.find("heavy_b")->transform();
    race.frames(1);  // starts: a is beside the car
    EXPECT_FLOAT_EQ(a.position().x, 10);
    EXPECT_FLOAT_EQ(a.position().y, 3);
    EXPECT_NEAR(a.position().z, race.car().getPosZ(), 3.0f);
    EXPECT_FLOAT_EQ(b.position().z, -2000);
    race.frames(1);
    EXPECT_EQ(a.position(), glm::vec3(100, 3, -2000));
    EXPECT_FLOAT_EQ(b.position().x, 10);
    race.frames(1);
    EXPECT_EQ(b.position(), glm::vec3(-100, 4, -2000));
}
