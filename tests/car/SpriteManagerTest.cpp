// The flip-book of the exhaust flames (car/effects/SpriteManager).
#include "car/effects/SpriteManager.h"

#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/World.h"

namespace {

// A power of two is exact in binary, so the frame times add up without rounding and the end time
// can be checked to 1e-9.
constexpr double kDt = 1.0 / 64;  // 4 frames per step of a 16 fps sheet

// The handle tells whether the object still exists; the plain reference cannot, and must not be
// used once the object is destroyed.
struct Sheet {
    eng::World world;
    eng::GameObject& obj = world.createObject("flame");
    eng::MeshRenderer* renderer = obj.addComponent<eng::MeshRenderer>();
    SpriteManager* sprite;
    eng::Handle<eng::GameObject> handle{&obj};

    // The sheet's fields are set after the component is added but before the first world frame,
    // where the animation starts.
    explicit Sheet(bool destroyable) {
        sprite = obj.addComponent<SpriteManager>();
        sprite->row = 4;
        sprite->column = 4;
        sprite->fps = 16;
        sprite->destroyable = destroyable;
    }
    glm::vec2 offset() const { return renderer->material(0).textureOffset; }
};

}  // namespace

TEST(SpriteManager, PlaysSixteenFramesRowByRowFromTheTopThenHides) {
    Sheet s(false);
    s.world.frame(kDt);  // start: the first frame
    std::vector<glm::vec2> frames{s.offset()};
    double endedAt = -1;
    for (int i = 0; i < 100 && endedAt < 0; ++i) {
        const glm::vec2 before = s.offset();
        s.world.frame(kDt);
        // The playing check keeps out a change of offset made by the ending step, so just the
        // frames really shown are collected.
        if (s.offset() != before && s.sprite->playing) frames.push_back(s.offset());
        if (!s.sprite->playing) endedAt = s.world.time().time;
    }
    ASSERT_EQ(frames.size(), 16u);
    // Each cell of the 4 x 4 sheet is 0.25 wide and high, and v counts up from the bottom, so the
    // top row is at 0.75. Frame 4 wraps to column 0 one row down, at 0.5, and frame 15 is the last
    // cell of the bottom row.
    EXPECT_EQ(frames[0], glm::vec2(0, 0.75f));
    EXPECT_EQ(frames[3], glm::vec2(0.75f, 0.75f));
    EXPECT_EQ(frames[4], glm::vec2(0, 0.5f));
    EXPECT_EQ(frames[15], glm::vec2(0.75f, 0));
    EXPECT_NEAR(endedAt, 1.0, 1e-9) << "ends at the 16th step, a second after the start";
    EXPECT_FALSE(s.renderer->enabled());

    s.sprite->Play();
    EXPECT_TRUE(s.renderer->enabled());
    EXPECT_EQ(s.offset(), glm::vec2(0, 0.75f));
    EXPECT_TRUE(s.sprite->playing);
}

TEST(SpriteManager, PlayRestartsARunningAnimation) {
    Sheet s(false);
    // 30 frames of 1/64 s are about 0.47 s, some seven steps in, so the offset has left the first
    // cell.
    for (int i = 0; i < 30; ++i) s.world.frame(kDt);
    ASSERT_NE(s.offset(), glm::vec2(0, 0.75f));
    s.sprite->Play();
    EXPECT_EQ(s.offset(), glm::vec2(0, 0.75f));
}

TEST(SpriteManager, ADestroyableAnimationIsRemovedTwoSecondsAfterItsEnd) {
    Sheet s(true);
    for (int i = 0; i < 66; ++i) s.world.frame(kDt);  // just past the end at 1 s
    EXPECT_TRUE(s.handle);
    EXPECT_TRUE(s.sprite->playing) << "keeps stepping while it waits";
    EXPECT_FALSE(s.renderer->enabled());
    // 66 + 128 frames come to about 3.03 s, just past the end at 1 s plus the wait of 2 s.
    for (int i = 0; i < 64 * 2; ++i) s.world.frame(kDt);
    EXPECT_FALSE(s.handle);
}

TEST(SpriteManager, ASheetWithoutFramesIsALoadError) {
    eng::World world;
    eng::GameObject& obj = world.createObject("bad");
    obj.setActive(false);  // awake waits, so the fields can be set first
    auto* sprite = obj.addComponent<SpriteManager>();
    sprite->row = 0;
    // Switching the object on runs the awake that was held back, and the error passes out through
    // setActive.
    EXPECT_THROW(obj.setActive(true), eng::LoadError);
}
