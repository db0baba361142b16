// GL renderer tests: run under Xvfb (the CI script starts one), skipped when there is no display.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/TextRenderer.h"
#include "tests/engine/render/DemoScene.h"
#include "tests/engine/render/GlTestSupport.h"

namespace eng {
namespace {

using test::GlContext;

size_t distinctColours(const Image& img) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i < img.pixels.size() && seen.size() < 1000; i += 4 * 97)
        seen.insert(img.pixels[i] | (img.pixels[i + 1] << 8) | (img.pixels[i + 2] << 16));
    return seen.size();
}

TEST(GlRendererScene, CaptureOfTheDemoSceneIsAFullSizeVariedPng) {
    GlContext gl;
    GL_TEST_SETUP(gl);
    auto text = TextRenderer::create();
    ASSERT_TRUE(text);
    test::DemoScene scene(*gl.renderer, text.get());
    const std::filesystem::path file = std::filesystem::current_path() / "render_scene.png";
    std::filesystem::remove(file);
    scene.simulate(1.0f, 1.0f / 60.0f);
    gl.renderer->requestCapture(file);
    scene.submit(1.0f);
    gl.window->present();

    std::string error;
    auto img = loadImage(file, &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(glm::ivec2(img->width, img->height), gl.window->drawableSize());
    EXPECT_GT(distinctColours(*img), 50u) << "the capture looks like one flat colour";
    const FrameStats& st = gl.renderer->lastFrameStats();
    EXPECT_GT(st.drawCalls, 0);
    EXPECT_LT(st.drawCalls, st.meshes) << "meshes sharing a mesh and material should batch";
}

}  // namespace
}  // namespace eng
