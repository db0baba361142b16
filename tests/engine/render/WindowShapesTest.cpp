// Windows of other shapes, drawn for real: a portrait window shows the picture letterboxed, and a window
// switched to full screen draws all of the screen (with or without a window manager).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "GlTestSupport.h"

namespace eng {
namespace {

// Loose limits instead of an exact {255, 0, 0}, so slight rounding passes while a black bar, with
// r near 0, still fails.
bool red(const Image& img, int x, int y) {
    const glm::u8vec4 c = img.get(x, y);
    return c.r > 200 && c.g < 40 && c.b < 40;
}

// Nothing but the sky colour is set, so red marks the pixels the frame covered.
void drawRedFrame(GlRenderer& r) {
    FrameParams frame;
    frame.skyColor = {1, 0, 0};
    r.beginFrame(frame);
    r.endFrame();
}

// Twenty rounds 5 ms apart, at least 100 ms in all, because the window system answers a size
// change later, through events the window must be handed.
void pump(Window& w) {
    SDL_Event e;
    for (int i = 0; i < 20; ++i) {
        while (SDL_PollEvent(&e)) w.handleEvent(e);
        SDL_Delay(5);
    }
}

TEST(WindowShapes, APortraitWindowShowsTheLandscapePictureBetweenBlackBars) {
    test::GlContext ctx;
    test::openGl(ctx, 0, 360, 640);
    // A fatal failure inside a helper returns only from that helper, so the test has to leave by
    // itself.
    if (HasFatalFailure()) return;
    if (!ctx.renderer) GTEST_SKIP() << "no DISPLAY";
    ctx.renderer->setNarrowestAspect(kNarrowestGameAspect);
    const Viewport v = ctx.renderer->viewport();
    // Full width at 4:3: 360 * 3 / 4 = 270. The other 370 rows split into two bars of 185, so the
    // picture covers rows 185 to 454.
    EXPECT_EQ(v.size, glm::ivec2(360, 270));
    EXPECT_EQ(ctx.renderer->viewSize(), glm::ivec2(360, 270));
    EXPECT_NEAR(ctx.renderer->uiSize().x, 1024.0f, 0.01f) << "the UI lays out for the picture, 4:3";
    for (int msaa : {0, 4}) {
        ctx.renderer->setMsaaSamples(msaa);
        drawRedFrame(*ctx.renderer);
        Image img;
        ASSERT_TRUE(ctx.renderer->readPixels(img));
        ASSERT_EQ(img.width, 360);
        ASSERT_EQ(img.height, 640);
        EXPECT_FALSE(red(img, 180, 10)) << "top bar, msaa " << msaa;
        EXPECT_TRUE(red(img, 180, 185 + 2)) << "the picture's top row, msaa " << msaa;
        EXPECT_TRUE(red(img, 5, 320)) << "msaa " << msaa;
        EXPECT_TRUE(red(img, 180, 185 + 267)) << "the picture's bottom row, msaa " << msaa;
        EXPECT_FALSE(red(img, 180, 630)) << "bottom bar, msaa " << msaa;
    }
}

TEST(WindowShapes, FullScreenDrawsTheWholeScreenAndLeavingItGivesTheWindowBack) {
    test::GlContext ctx;
    test::openGl(ctx, 0, 320, 180);
    if (HasFatalFailure()) return;
    if (!ctx.renderer) GTEST_SKIP() << "no DISPLAY";
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    // Both sides must be larger, or the corners checked below could lie inside the old window area
    // and prove nothing.
    if (screen.w <= 320 || screen.h <= 180) GTEST_SKIP() << "the screen is no bigger than the window";

    ctx.window->setFullscreen(true);
    pump(*ctx.window);
    EXPECT_EQ(ctx.window->drawableSize(), glm::ivec2(screen.w, screen.h));
    drawRedFrame(*ctx.renderer);
    ctx.window->present();  // the driver picks up the new size at a swap
    // Drawn again because the frame before the swap may still have had the old size; this one is
    // read back.
    drawRedFrame(*ctx.renderer);
    Image img;
    ASSERT_TRUE(ctx.renderer->readPixels(img));
    EXPECT_TRUE(red(img, screen.w - 4, 4)) << "the far corner from the window's old place is drawn";
    EXPECT_TRUE(red(img, 4, screen.h - 4));

    ctx.window->setFullscreen(false);
    pump(*ctx.window);
    EXPECT_EQ(ctx.window->windowSize(), glm::ivec2(320, 180));
}

}  // namespace
}  // namespace eng
