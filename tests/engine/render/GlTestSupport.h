#pragma once
// Opens a real window and GL renderer for tests, or skips the test when there is no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"

namespace eng::test {

struct GlContext {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
};

// Fills `out` or leaves it empty when no display is set (the caller then skips).
inline void openGl(GlContext& out, int msaa = 4, int width = 1280, int height = 720) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    WindowConfig cfg;
    cfg.title = "render test";
    cfg.width = width;
    cfg.height = height;
    cfg.vsync = false;
    cfg.targetFrameRate = 0;
    std::string error;
    out.window = Window::open(cfg, &error);
    ASSERT_TRUE(out.window) << error;
    out.renderer = GlRenderer::create(*out.window, {.msaaSamples = msaa}, &error);
    ASSERT_TRUE(out.renderer) << error;
}

#define GL_TEST_SETUP(ctx)         \
    ::eng::test::openGl(ctx);      \
    if (HasFatalFailure()) return; \
    if (!(ctx).renderer) GTEST_SKIP() << "no DISPLAY: GL test skipped"

}  // namespace eng::test
