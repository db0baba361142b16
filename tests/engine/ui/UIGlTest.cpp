// The UI through the real GL renderer: what reaches the screen. Runs under Xvfb, skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "UiTestSupport.h"
#include "engine/render/Image.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/render/GlTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace eng;
using namespace eng::test;

namespace {

// Clears to blue, then lets the UI draw over it.
class BlueFrame final : public WorldSystem {
public:
    explicit BlueFrame(Renderer& r) : renderer_(r) {}
    void render(World&) override {
        FrameParams p;
        p.skyColor = {0, 0, 1};
        renderer_.beginFrame(p);
    }
    void renderEnd(World&) override { renderer_.endFrame(); }

private:
    Renderer& renderer_;
};

}  // namespace

TEST(UIGl, SpritesShapesAndLabelsReachTheScreen) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps a few blocks it allocates here until it is unloaded at exit, which the leak checker
    // reports (the renderer's own tests run with leak checks off for this). The UI's own code is
    // leak-checked by the headless tests.
    __lsan::ScopedDisabler driverBlocks;
#endif
    GlContext gl;
    GL_TEST_SETUP(gl);
    World world;
    const glm::ivec2 px = gl.window->drawableSize();
    world.input().setScreen(px.x, px.y, 0);
    BlueFrame frameSystem(*gl.renderer);
    SystemJoin join(world, frameSystem);
    UISystem ui(world);
    ui.setRenderer(gl.renderer.get());

    GameObject& root = world.createObject("UI Root");
    root.addComponent<UIRoot>();
    auto add = [&](const char* name, glm::vec2 at) -> GameObject& {
        GameObject& o = world.createObject(name, &root.transform());
        o.transform().setLocalPosition({at, 0});
        return o;
    };
    auto* card = add("Card", {0, 0}).addComponent<UISprite>();
    card->width = 400;
    card->height = 200;
    card->color = {1, 0, 0, 1};
    card->shape = UISpriteShape::Rounded;
    card->cornerRadius = 80;
    auto* dot = add("Dot", {450, 0}).addComponent<UISprite>();
    dot->width = dot->height = 160;
    dot->color = {0, 1, 0, 1};
    dot->shape = UISpriteShape::Circle;
    auto* text = add("Text", {-450, 0}).addComponent<UILabel>();
    text->text = "UI";
    text->fontSize = 120;
    text->width = 300;
    text->height = 200;

    const std::filesystem::path file = std::filesystem::current_path() / "ui_gl_test.png";
    std::filesystem::remove(file);
    gl.renderer->requestCapture(file);
    world.frame(1.0 / 60.0);
    gl.window->present();
    std::string error;
    auto img = loadImage(file, &error);
    ASSERT_TRUE(img) << error;

    // UI units to image pixels (row 0 at the top).
    const float ppu = static_cast<float>(img->height) / 768.0f;
    auto at = [&](glm::vec2 ui) {
        const int x = static_cast<int>(ui.x * ppu + static_cast<float>(img->width) * 0.5f);
        const int y = static_cast<int>(static_cast<float>(img->height) * 0.5f - ui.y * ppu);
        return img->get(x, y);
    };
    auto isColour = [](glm::u8vec4 c, int r, int g, int b) {
        return std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - b) < 40;
    };
    EXPECT_TRUE(isColour(at({0, 0}), 255, 0, 0)) << "the card's middle";
    EXPECT_TRUE(isColour(at({0, 95}), 255, 0, 0)) << "near the middle of its top edge";
    EXPECT_TRUE(isColour(at({-195, 95}), 0, 0, 255)) << "cut away by the rounded corner";
    EXPECT_TRUE(isColour(at({-150, 50}), 255, 0, 0)) << "inside, past the corner's curve";
    EXPECT_TRUE(isColour(at({450, 0}), 0, 255, 0)) << "the circle's middle";
    EXPECT_TRUE(isColour(at({450 - 75, 75}), 0, 0, 255)) << "outside the circle, inside its square";
    int white = 0;
    for (int x = -600; x < -300; x += 2)
        for (int y = -60; y < 60; y += 2)
            if (isColour(at({static_cast<float>(x), static_cast<float>(y)}), 255, 255, 255)) ++white;
    EXPECT_GT(white, 100) << "the label's letters";
    ui.setRenderer(nullptr);
}
