// GL renderer tests: run under Xvfb (the CI script starts one), skipped when there is no display.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/base/Log.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/DemoScene.h"
#include "tests/engine/render/GlTestSupport.h"

namespace eng {
namespace {

using test::GlContext;

// Estimates how varied a picture is: it packs red, green and blue of each 97th pixel into one
// number, ignoring alpha, and counts the different ones. In a 1280 pixel wide image the 97 step
// leaves a remainder of 19 per row, so the samples wander across the columns instead of stacking
// up in a few. Counting stops at 1000, plenty for the thresholds of 50 used here.
size_t distinctColours(const Image& img) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i < img.pixels.size() && seen.size() < 1000; i += 4 * 97)
        seen.insert(img.pixels[i] | (img.pixels[i + 1] << 8) | (img.pixels[i + 2] << 16));
    return seen.size();
}

TEST(GlRendererScene, CaptureOfTheDemoSceneIsAFullSizeVariedPng) {
    // Declared first so that it is destroyed last: the scene is given a reference to its renderer.
    GlContext gl;
    GL_TEST_SETUP(gl);
    auto text = TextRenderer::create();
    ASSERT_TRUE(text);
    test::DemoScene scene(*gl.renderer, text.get());
    const std::filesystem::path file = std::filesystem::current_path() / "render_scene.png";
    // A capture left by an earlier run would let the test pass without this run having written
    // anything.
    std::filesystem::remove(file);
    scene.advanceTo(1.0f);
    // The capture has to be requested before the frame it should record; the file is read back
    // once that frame has been submitted.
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
    // Strictly fewer calls than meshes means at least one call drew several meshes.
    EXPECT_LT(st.drawCalls, st.meshes) << "meshes sharing a mesh and material should batch";

    // The same road by day, for the eye (render_scene_day.png beside it).
    test::DemoScene day(*gl.renderer, text.get(), {.night = false});
    day.advanceTo(1.0f);
    const std::filesystem::path dayFile = std::filesystem::current_path() / "render_scene_day.png";
    gl.renderer->requestCapture(dayFile);
    day.submit(1.0f);
    auto dayImg = loadImage(dayFile, &error);
    ASSERT_TRUE(dayImg) << error;
    EXPECT_GT(distinctColours(*dayImg), 50u);
}

// Pixel helpers on a frame read back with readPixels (top row first).
glm::u8vec4 pixelAt(const Image& img, glm::vec2 ui, glm::vec2 uiSize) {
    // UI units have their origin in the middle and y pointing up, while image rows count down from
    // the top. With a 1280x720 image and a UI of the same size, {300, 200} becomes x = 300 + 640 =
    // 940 and y = 360 - 200 = 160. One scale, taken from the height, serves both axes, so image
    // and UI must have the same aspect ratio. The clamps keep a point on the right or bottom edge
    // from indexing one past the last pixel.
    const float scale = img.height / uiSize.y;
    const int x = std::clamp(static_cast<int>((ui.x + uiSize.x * 0.5f) * scale), 0, img.width - 1);
    const int y = std::clamp(static_cast<int>((uiSize.y * 0.5f - ui.y) * scale), 0, img.height - 1);
    return img.get(x, y);
}

// Compares red, green and blue only, each within the tolerance inclusive; the alpha given in an
// expected colour has no influence.
bool near(glm::u8vec4 a, glm::u8vec4 b, int tolerance = 8) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(int(a[k]) - int(b[k])) > tolerance) return false;
    return true;
}

// With a black sky and no fog, a pixel nothing was drawn on reads as black, which the tests use to
// prove absence.
FrameParams plainFrame() {
    FrameParams f;
    f.skyColor = {0, 0, 0};
    f.fog = false;
    return f;
}

// GoogleTest builds a new fixture object for each test, so each gets its own window and renderer,
// and textures or frame statistics do not carry over.
class GlRendererTest : public testing::Test {
protected:
    // A failed ASSERT inside openGl only returns from openGl, so the failure is checked here
    // first; otherwise a renderer that could not be created would be reported as a skip. Both
    // early exits also keep the test body from running, so bodies may use r_ without a null check.
    void SetUp() override {
        test::openGl(gl_);
        if (HasFatalFailure()) return;
        if (!gl_.renderer) GTEST_SKIP() << "no DISPLAY: GL test skipped";
        r_ = gl_.renderer.get();
    }
    // Reads back the finished frame, so call it after endFrame. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value; on failure the test goes on with
    // whatever the image holds.
    Image frame() {
        Image img;
        EXPECT_TRUE(r_->readPixels(img));
        return img;
    }
    test::GlContext gl_;
    // Borrowed from gl_, which owns the renderer.
    GlRenderer* r_ = nullptr;
};

TEST_F(GlRendererTest, MissingAndDestroyedTexturesDrawAsTheMagentaChecker) {
    std::vector<std::string> logs;
    // The sink refers to the local logs vector, so it has to be replaced before that vector goes
    // out of scope; this happens right after endFrame.
    setLogSink([&](LogLevel, std::string_view line) { logs.emplace_back(line); });
    TextureCache cache(*r_, {std::filesystem::temp_directory_path() / "no_such_asset_root"});
    const TextureHandle missing = cache.get("textures/not_there");
    // Plain green, so a destroyed texture that was still being drawn could not be mistaken for
    // magenta.
    Image img(4, 4, {0, 255, 0, 255});
    const TextureHandle gone = r_->createTexture(img.view());
    r_->destroyTexture(gone);

    r_->beginFrame(plainFrame());
    const glm::vec2 ui = r_->uiSize();
    // The missing texture fills the left half of the screen and the destroyed one the right, which
    // lets the loop below judge each half separately.
    r_->drawUiQuad({.center = {-ui.x * 0.25f, 0}, .size = {ui.x * 0.5f, ui.y}, .texture = missing});
    r_->drawUiQuad({.center = {ui.x * 0.25f, 0}, .size = {ui.x * 0.5f, ui.y}, .texture = gone});
    r_->endFrame();
    setLogSink({});
    const Image shot = frame();
    for (int half : {0, 1}) {
        // Samples every 7th pixel both ways; for a 1280x720 frame that is 103 rows of 92 columns,
        // 9476 samples per half. More than a quarter must be magenta, which leaves room for the
        // checker's other colour and for blended edges.
        int magenta = 0, total = 0;
        for (int y = 0; y < shot.height; y += 7)
            for (int x = half * shot.width / 2; x < (half + 1) * shot.width / 2; x += 7, ++total)
                magenta += near(shot.get(x, y), {255, 0, 255, 255}, 30);
        EXPECT_GT(magenta, total / 4) << (half ? "destroyed" : "missing") << " texture: no magenta checker";
    }
    int missingLines = 0, staleLines = 0;
    for (const auto& l : logs) {
        missingLines += l.find("textures/not_there") != std::string::npos;
        staleLines += l.find("destroyed or unknown texture") != std::string::npos;
    }
    // The missing file must be reported exactly once, while the stale handle may be reported more
    // than once.
    EXPECT_EQ(missingLines, 1);
    EXPECT_GE(staleLines, 1);
}

TEST_F(GlRendererTest, UiQuadsLandWhereTheirUnitsSayInDepthOrder) {
    r_->beginFrame(plainFrame());
    const glm::vec2 ui = r_->uiSize();
    // Submitted top-most first: depth decides, not order.
    r_->drawUiQuad({.center = {300, 200}, .size = {100, 100}, .color = {0, 0, 1, 1}, .depth = 2});
    r_->drawUiQuad({.center = {300, 200}, .size = {200, 200}, .color = {1, 0, 0, 1}, .depth = 1});
    r_->drawUiQuad({.center = {-300, -200}, .size = {100, 100}, .color = {0, 1, 0, 0.5f}});
    r_->drawUiQuad({.center = {0, 0}, .size = {50, 50}, .color = {1, 1, 1, 1}, .rotation = 45.0f});
    r_->drawUiQuad(
        {.center = {0, 300}, .size = {400, 40}, .color = {1, 1, 0, 1}, .clip = {-100, 250, 100, 350}});
    r_->endFrame();
    EXPECT_EQ(r_->lastFrameStats().uiQuads, 5);
    const Image shot = frame();
    EXPECT_TRUE(near(pixelAt(shot, {300, 200}, ui), {0, 0, 255, 255}));
    // 70 units right of the shared centre is outside the blue square, which reaches 50, but inside
    // the red one, which reaches 100.
    EXPECT_TRUE(near(pixelAt(shot, {370, 200}, ui), {255, 0, 0, 255}));
    // Half of 255 over a black background is 127.5, hence 128 with a wider tolerance for blending
    // and rounding.
    EXPECT_TRUE(near(pixelAt(shot, {-300, -200}, ui), {0, 128, 0, 255}, 12)) << "half alpha over black";
    EXPECT_TRUE(near(pixelAt(shot, {300, -200}, ui), {0, 0, 0, 255})) << "nothing mirrored";
    // The rotated square reaches further along its diagonal axis-aligned directions.
    EXPECT_TRUE(near(pixelAt(shot, {0, 33}, ui), {255, 255, 255, 255}));
    // Half the diagonal of a 50 unit square is about 35.4, so {0, 33} is covered only when it is
    // turned. {24, 24} would lie inside an upright square, but 24 + 24 = 48 is beyond 35.4 once it
    // stands on its corner.
    EXPECT_TRUE(near(pixelAt(shot, {24, 24}, ui), {0, 0, 0, 255}));
    // The clip rectangle cuts the wide bar.
    EXPECT_TRUE(near(pixelAt(shot, {0, 300}, ui), {255, 255, 0, 255}));
    // The bar itself reaches x = 200, so at 150 only the clip edge at 100 can explain the black.
    EXPECT_TRUE(near(pixelAt(shot, {150, 300}, ui), {0, 0, 0, 255}));
}

TEST_F(GlRendererTest, NineSliceKeepsCornersAndTexturesReadUpright) {
    // A 16x16 frame: green 4-pixel border, blue middle.
    Image frameImg(16, 16, {0, 0, 255, 255});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x < 4 || y < 4 || x >= 12 || y >= 12) frameImg.set(x, y, {0, 255, 0, 255});
    // Repeat, mipmaps and smoothing are off so that colours do not mix across texel edges and the
    // samples below can expect pure ones.
    const TextureHandle frameTex =
        r_->createTexture(frameImg.view(), {.repeat = false, .mipmaps = false, .smooth = false});
    // Quadrants: top left red, top right green, bottom left blue, bottom right white.
    Image quads(2, 2);
    // Row 0 is the top of the image, which is what the upright checks rely on.
    quads.set(0, 0, {255, 0, 0, 255});
    quads.set(1, 0, {0, 255, 0, 255});
    quads.set(0, 1, {0, 0, 255, 255});
    quads.set(1, 1, {255, 255, 255, 255});
    const TextureHandle quadTex =
        r_->createTexture(quads.view(), {.repeat = false, .mipmaps = false, .smooth = false});

    r_->beginFrame(plainFrame());
    const glm::vec2 ui = r_->uiSize();
    r_->drawUiQuad({.center = {-300, 0},
                    .size = {400, 300},
                    .texture = frameTex,
                    .border = {4, 4, 4, 4},
                    .borderScale = 5});
    r_->drawUiQuad({.center = {300, 0}, .size = {200, 200}, .texture = quadTex});
    r_->endFrame();
    const Image shot = frame();
    // Border is 4 px * 5 = 20 units wide on every side, whatever the quad's size.
    EXPECT_TRUE(near(pixelAt(shot, {-300 - 190, 0}, ui), {0, 255, 0, 255}));
    // The quad's left edge is at -300 - 200 = -500, so the border ends at -480: -490 is green and
    // -470 already blue. Plain stretching would make the border 4/16 of 400 = 100 units wide and
    // turn this point green. The same holds vertically, where the border runs from 130 to 150.
    EXPECT_TRUE(near(pixelAt(shot, {-300 - 170, 0}, ui), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(shot, {-300, 140}, ui), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(shot, {-300, 120}, ui), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(shot, {-300, 0}, ui), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(shot, {250, 50}, ui), {255, 0, 0, 255})) << "top left of the image at top left";
    EXPECT_TRUE(near(pixelAt(shot, {350, 50}, ui), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(shot, {250, -50}, ui), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(shot, {350, -50}, ui), {255, 255, 255, 255}));

    // The same texture on the quad primitive in the world, seen by a camera looking along +Z.
    MeshLibrary meshes(*r_);
    meshes.addPrimitives();
    FrameParams f = plainFrame();
    f.camera.position = {0, 0, -2};
    r_->beginFrame(f);
    // Unlit, so the texture's colours can be compared directly without any lighting in them.
    const Material unlit{.mainTexture = quadTex, .unlit = true};
    r_->drawMesh(meshes.find("quad"), unlit, glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)));
    r_->endFrame();
    const Image world = frame();
    EXPECT_TRUE(near(pixelAt(world, {-100, 100}, ui), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(world, {100, 100}, ui), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(world, {-100, -100}, ui), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(world, {100, -100}, ui), {255, 255, 255, 255}));
    // Destroyed only after the last frame that draws with them, since a destroyed handle shows the
    // checker instead.
    r_->destroyTexture(frameTex);
    r_->destroyTexture(quadTex);
}

TEST_F(GlRendererTest, MeshesBatchByMaterialAndMeshAndOffscreenOnesAreCulled) {
    MeshLibrary meshes(*r_);
    meshes.addPrimitives();
    const Material red{.color = {1, 0, 0, 1}}, blue{.color = {0, 0, 1, 1}};
    FrameParams f = plainFrame();
    r_->beginFrame(f);
    for (int i = 0; i < 100; ++i) {
        // A 10 by 10 grid from -4.5 to 4.5 in x and y, 20 units ahead, with a sphere 5 units
        // behind each box.
        const glm::vec3 at{(i % 10) - 4.5f, (i / 10) - 4.5f, 20.0f};
        r_->drawMesh(meshes.find("box"), i % 2 ? red : blue,
                     glm::translate(glm::mat4(1.0f), at));  // colours vary per instance
        r_->drawMesh(meshes.find("sphere"), red, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, 0, 5)));
    }
    for (int i = 0; i < 10; ++i)
        r_->drawMesh(meshes.find("box"), red, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -10.0f - i)));
    r_->endFrame();
    const FrameStats& s = r_->lastFrameStats();
    // Culled meshes are counted too: 100 boxes, 100 spheres and the 10 boxes at z from -10 to -19.
    EXPECT_EQ(s.meshes, 210);
    EXPECT_EQ(s.meshesCulled, 10) << "the boxes behind the camera";
    // One call for the boxes and one for the spheres. Red and blue boxes share a call because
    // colour belongs to the instance and does not split a batch.
    EXPECT_EQ(s.drawCalls, 2) << "one instanced call per (mesh, state, texture)";
    // The spheres, some 12 pixels of radius on screen, draw with the coarse sphere.
    EXPECT_EQ(s.triangles, 100 * 12 + 100 * static_cast<int>(primitives::sphere(6, 12).triangleCount()));

    // Near (100 pixels of radius), the same sphere draws in full, then with 16, 12 and 8 sides at 37, 17
    // and 5 pixels: the chain of stand-ins is followed as far as the size allows.
    r_->beginFrame(f);
    // Size on screen falls with distance, about 300 / z pixels of radius here: 300 / 3 = 100, 300
    // / 8 = 37.5, 300 / 60 = 5. Each sphere should land on a different level of detail, so the
    // triangle total below is the sum of all four.
    for (float z : {3.0f, 8.0f, 18.0f, 60.0f})
        r_->drawMesh(meshes.find("sphere"), red, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, z)));
    r_->endFrame();
    EXPECT_EQ(r_->lastFrameStats().triangles, static_cast<int>(primitives::sphere().triangleCount() +
                                                               primitives::sphere(8, 16).triangleCount() +
                                                               primitives::sphere(6, 12).triangleCount() +
                                                               primitives::sphere(4, 8).triangleCount()));
}

TEST_F(GlRendererTest, SpotLightsLightTheGroundAndFogTakesTheFar) {
    MeshLibrary meshes(*r_);
    meshes.addPrimitives();
    FrameParams f;
    f.camera.position = {0, 6, -10};
    // Tipped down by 30 degrees from a height of 6, the view's centre meets the ground 6 / tan(30)
    // = 10.4 units ahead, at about z = 0.4, close to the lit spot.
    f.camera.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    f.skyColor = f.fogColor = {0.5f, 0.5f, 0.6f};
    f.fogStart = 40.0f;
    f.fogEnd = 60.0f;
    f.ambientColor = {0.05f, 0.05f, 0.05f};
    // Without the sun, anything brighter than ambient near the camera comes from the spot light.
    f.sun.intensity = 0.0f;
    f.addLight({.type = LightType::Spot,
                .position = {0, 4, 0},
                .direction = {0, -1, 0},
                .range = 10,
                .spotAngle = 40,
                .color = {1, 1, 1},
                .intensity = 2});
    r_->beginFrame(f);
    const Material ground{.color = {0.8f, 0.8f, 0.8f, 1}, .specular = 0.0f};
    r_->drawMesh(meshes.find("plane"), ground, glm::scale(glm::mat4(1.0f), glm::vec3(10, 1, 10)));
    r_->endFrame();
    const Image shot = frame();
    const glm::vec2 ui = r_->uiSize();
    const glm::vec3 lit = worldToUi(f.camera, ui, {0, 0, 0});
    // This point is about 7.2 units from the light, within its range of 10, but 56 degrees off the
    // beam's axis. It is therefore the cone that keeps it dark, not the range.
    const glm::vec3 dark = worldToUi(f.camera, ui, {6, 0, 0});
    // About 58 units from the camera, near the end of the fog, and far beyond the light's range,
    // so extra brightness here can only come from fog.
    const glm::vec3 foggy = worldToUi(f.camera, ui, {0, 0, 48});
    const glm::u8vec4 litPx = pixelAt(shot, lit, ui), darkPx = pixelAt(shot, dark, ui),
                      fogPx = pixelAt(shot, foggy, ui);
    EXPECT_GT(litPx.r, 150) << "under the spot";
    EXPECT_LT(darkPx.r, 80) << "outside the cone, ambient only";
    EXPECT_GT(fogPx.r, darkPx.r + 20) << "distant ground fades toward the fog colour";
    // 0.5 * 255 rounds to 128 and 0.6 * 255 is 153.
    EXPECT_TRUE(near(pixelAt(shot, {0, 350}, ui), {128, 128, 153, 255}, 3)) << "sky is the clear colour";
    // Only the light changes; camera and ground stay the same, so the screen position computed for
    // the lit point still applies.
    f.lights[0].enabled = false;
    r_->beginFrame(f);
    r_->drawMesh(meshes.find("plane"), ground, glm::scale(glm::mat4(1.0f), glm::vec3(10, 1, 10)));
    r_->endFrame();
    EXPECT_LT(pixelAt(frame(), lit, ui).r, 80) << "a switched-off light gives nothing";
}

// A lamp over the end of a long piece of ground lights it there: the lights an object gets are those
// reaching its box as placed (turned, scaled), not only its bounding sphere.
TEST_F(GlRendererTest, ALampOverTheEndOfALongTurnedPieceLightsIt) {
    MeshLibrary meshes(*r_);
    meshes.addPrimitives();
    FrameParams f;
    // Midway between the two sampled points at x = 28 and x = 20, so both are seen at the same
    // angle and differ only in light.
    f.camera.position = {24, 14, 0};
    f.camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // straight down
    f.fog = false;
    f.ambientColor = {0.05f, 0.05f, 0.05f};
    f.sun.intensity = 0.0f;
    // The ground right below is 3 units away. The point at x = 20 is sqrt(8 * 8 + 3 * 3) = 8.5
    // units away, beyond the range of 6.
    f.addLight({.position = {28, 3, 0}, .range = 6, .color = {1, 1, 1}, .intensity = 2});
    r_->beginFrame(f);
    const Material ground{.color = {0.8f, 0.8f, 0.8f, 1}, .specular = 0.0f};
    // 60 long along z, turned a quarter about y: it lies along x, from -30 to 30.
    const glm::mat4 piece = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(4, 0.2f, 60));
    // The scale is applied before the turn; the other way round the piece would stay long along z
    // and not reach under the lamp. Moving it down by half its 0.2 thickness puts its top at y =
    // 0, the height of the sampled points.
    r_->drawMesh(meshes.find("box"), ground, glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.1f, 0)) * piece);
    r_->endFrame();
    const Image shot = frame();
    const glm::vec2 ui = r_->uiSize();
    const glm::u8vec4 under = pixelAt(shot, worldToUi(f.camera, ui, {28, 0, 0}), ui);
    const glm::u8vec4 beyond = pixelAt(shot, worldToUi(f.camera, ui, {20, 0, 0}), ui);
    EXPECT_GT(under.r, 120) << "under the lamp";
    EXPECT_LT(beyond.r, 80) << "out of its range, ambient only";
}

TEST_F(GlRendererTest, CaptureFollowsTheDrawableSizeAfterAResize) {
    SDL_SetWindowSize(gl_.window->sdlWindow(), 640, 360);
    // The window system may apply the new size later, so events are pumped for up to 20 * 10 = 200
    // ms until it shows.
    for (int i = 0; i < 20 && gl_.window->drawableSize() != glm::ivec2(640, 360); ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    ASSERT_EQ(gl_.window->drawableSize(), glm::ivec2(640, 360));
    const auto file = std::filesystem::temp_directory_path() / "render_resize_capture.png";
    r_->requestCapture(file);
    FrameParams f = plainFrame();
    f.skyColor = {0.2f, 0.4f, 0.6f};
    r_->beginFrame(f);
    r_->drawUiQuad({.size = {200, 200}, .color = {1, 1, 1, 1}});
    r_->endFrame();
    auto img = loadImage(file);
    ASSERT_TRUE(img);
    EXPECT_EQ(glm::ivec2(img->width, img->height), glm::ivec2(640, 360));
    // The corner lies outside the quad and shows the sky: 0.2, 0.4 and 0.6 times 255 give 51, 102
    // and 153. The next check takes the middle of the 640x360 picture, where the quad is.
    EXPECT_TRUE(near(img->get(5, 5), {51, 102, 153, 255}, 2));
    EXPECT_TRUE(near(img->get(320, 180), {255, 255, 255, 255}, 2));
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace eng
