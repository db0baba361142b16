// Where the game's picture goes in windows of every shape.
#include "engine/render/Viewport.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(GameViewport, LandscapeFillsTheWindowAndNarrowerShapesAreLetterboxed) {
    struct Case {
        glm::ivec2 drawable;
        Viewport expected;
    } cases[] = {
        {{1280, 720}, {{0, 0}, {1280, 720}}},
        {{1280, 576}, {{0, 0}, {1280, 576}}},    // 20:9
        {{2560, 1080}, {{0, 0}, {2560, 1080}}},  // wider than 16:9: all of it
        {{960, 720}, {{0, 0}, {960, 720}}},      // 4:3 exactly
        {{720, 720}, {{0, 90}, {720, 540}}},     // square: bars of 90 above and below
        {{720, 1280}, {{0, 370}, {720, 540}}},   // portrait: the landscape picture across the middle
        {{721, 1001}, {{0, 230}, {721, 541}}},   // odd sizes: the spare pixel goes to the top bar
        {{0, 720}, {}},
        {{1280, 0}, {}},
    };
    for (const Case& c : cases) {
        const Viewport v = gameViewport(c.drawable);
        EXPECT_EQ(v, c.expected) << c.drawable.x << "x" << c.drawable.y << ": " << v.origin.x << ","
                                 << v.origin.y << " " << v.size.x << "x" << v.size.y;
    }
    EXPECT_EQ(gameViewport({720, 1280}, 0).size, glm::ivec2(720, 1280)) << "0: never letterboxed";
    EXPECT_EQ(gameViewport({720, 1280}).topLeft({720, 1280}), glm::ivec2(0, 370));
}

TEST(PictureViewport, AReplaysShapeIsKeptWithBarsWhereTheWindowDiffers) {
    struct Case {
        glm::ivec2 drawable;
        float aspect;
        Viewport expected;
    } cases[] = {
        {{1280, 720}, 16.0f / 9, {{0, 0}, {1280, 720}}},
        {{960, 720}, 16.0f / 9, {{0, 90}, {960, 540}}},     // narrower: bars above and below
        {{1280, 576}, 16.0f / 9, {{128, 0}, {1024, 576}}},  // wider: bars at the sides
        {{721, 1001}, 16.0f / 9, {{0, 297}, {721, 406}}},   // the spare pixel goes to the top bar
        {{1280, 720}, 0, {}},
        {{0, 720}, 16.0f / 9, {}},
    };
    for (const Case& c : cases) {
        const Viewport v = pictureViewport(c.drawable, c.aspect);
        EXPECT_EQ(v, c.expected) << c.drawable.x << "x" << c.drawable.y << " at " << c.aspect << ": "
                                 << v.origin.x << "," << v.origin.y << " " << v.size.x << "x" << v.size.y;
    }
}

}  // namespace
}  // namespace eng
