// What the UI submits to the renderer: quads in depth order with their geometry, colour and alpha,
// built-in shapes, textures by path, clipping, and label textures that render only when they change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Localization.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIShapes.h"
#include "engine/ui/UISprite.h"
#include "support/TempAssets.h"

using namespace eng;
using namespace eng::test;

namespace {

// Connects the UI to a renderer whose submitted quads can be read back. This destructor runs
// before the base fixture's, so the UI lets go of the renderer while the inherited members still
// exist.
class UIDraw : public UiFixture {
protected:
    UIDraw() { ui.setRenderer(&renderer); }
    ~UIDraw() override { ui.setRenderer(nullptr); }

    UISprite& sprite(const std::string& name, glm::vec2 position, glm::vec2 size, int depth = 0,
                     GameObject* parent = nullptr) {
        return widget<UISprite>(name, position, size, depth, parent);
    }
    // Returns an empty quad when nothing was drawn, so a failed expectation is reported instead of
    // front() being called on an empty list. The reference points into the renderer's list: call
    // this again after another frame() instead of keeping it.
    const UiQuad& onlyQuad() {
        EXPECT_EQ(renderer.quads.size(), 1u);
        static const UiQuad none;
        return renderer.quads.empty() ? none : renderer.quads.front();
    }
};

void expectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

}  // namespace

TEST_F(UIDraw, QuadsGoOutInDepthOrderWithTheirEffectiveColourAndAlpha) {
    GameObject& dialog = world.createObject("Dialog", &root->transform());
    dialog.addComponent<UIPanel>()->alpha = 0.5f;
    // Created in the order 3, 1, 2, so the sorted result below cannot come from creation order.
    UISprite& top = sprite("Top", {0, 0}, {10, 10}, 3, &dialog);
    top.color = {1, 0, 0, 0.5f};
    sprite("Bottom", {0, 0}, {10, 10}, 1, &dialog);
    sprite("Middle", {0, 0}, {10, 10}, 2, &dialog);
    sprite("Hidden", {0, 0}, {10, 10}, 4, &dialog).alpha = 0.0f;
    sprite("Off", {0, 0}, {10, 10}, 5, &dialog).gameObject().setActive(false);
    frame();
    ASSERT_EQ(renderer.quads.size(), 3u) << "fully transparent and inactive widgets are not submitted";
    EXPECT_EQ(renderer.quads[0].depth, 1);
    EXPECT_EQ(renderer.quads[1].depth, 2);
    EXPECT_EQ(renderer.quads[2].depth, 3);
    EXPECT_EQ(renderer.quads[2].color, glm::vec4(1, 0, 0, 0.25f)) << "colour alpha times the panel's alpha";
    EXPECT_EQ(renderer.quads[0].color, glm::vec4(1, 1, 1, 0.5f));
}

// The pivot lands at (100 + 2 * 10, 2 * 20) = (120, 40) and the size doubles to 200 by 100. With
// the pivot at the bottom left, the centre is half a size further on, at (220, 90).
TEST_F(UIDraw, ASpriteQuadFollowsPivotScaleAndTurn) {
    GameObject& group = world.createObject("Group", &root->transform());
    group.transform().setLocalPosition({100, 0, 0});
    group.transform().setLocalScale({2, 2, 1});
    UISprite& s = sprite("Bar", {10, 20}, {100, 50}, 0, &group);
    s.pivot = {0, 0};
    frame();
    const UiQuad& q = onlyQuad();
    expectNear(q.center, {220, 90}, "centre");
    expectNear(q.size, {200, 100}, "size");
    EXPECT_NEAR(q.rotation, 0.0f, 1e-4f);
    EXPECT_FALSE(q.texture) << "no texture and no shape: a flat rectangle";

    // Before the turn the centre lies (120, 90) from the group's origin. A quarter turn
    // anticlockwise makes that (-90, 120), which puts the centre at (10, 120).
    group.transform().setLocalEulerAngles({0, 0, 90});
    frame();
    EXPECT_NEAR(onlyQuad().rotation, 90.0f, 1e-3f);
    expectNear(onlyQuad().center, {100 - 90, 220 - 100}, "turned about the group's origin");
}

TEST_F(UIDraw, BuiltInShapesNeedNoImageFiles) {
    UISprite& pill = sprite("Pill", {0, 0}, {200, 40});
    pill.shape = UISpriteShape::Rounded;
    pill.cornerRadius = 50;  // more than half the height: clamped to 20
    UISprite& card = sprite("Card", {0, 100}, {200, 100}, 1);
    card.shape = UISpriteShape::Rounded;
    card.cornerRadius = 16;
    UISprite& dot = sprite("Dot", {0, -100}, {30, 30}, 2);
    dot.shape = UISpriteShape::Circle;
    frame();
    ASSERT_EQ(renderer.quads.size(), 3u);
    const UiQuad& p = renderer.quads[0];
    const UiQuad& c = renderer.quads[1];
    const UiQuad& d = renderer.quads[2];
    ASSERT_TRUE(p.texture);
    EXPECT_EQ(p.texture, c.texture) << "one nine-sliced image serves every size and radius";
    // The border is counted in pixels of the shared image and is the same for every radius.
    // borderScale alone turns it into the wanted corner size, so the products below are the radii
    // in UI units.
    EXPECT_EQ(p.border, glm::vec4(UISystem::kRoundedRadiusPixels));
    EXPECT_FLOAT_EQ(p.borderScale * UISystem::kRoundedRadiusPixels, 20.0f);
    EXPECT_FLOAT_EQ(c.borderScale * UISystem::kRoundedRadiusPixels, 16.0f);
    ASSERT_TRUE(d.texture);
    EXPECT_NE(d.texture, p.texture);
    // A circle has no corners to protect, so it has no border and its image is stretched as a
    // whole.
    EXPECT_EQ(d.border, glm::vec4(0.0f));
}

TEST(UIShapes, RoundedCornersAndCirclesAreTransparentOutsideTheShape) {
    const Image r = ui::makeRoundedImage(8);
    // Two corners of 8 pixels with a strip of 2 between them: 8 + 2 + 8 = 18. Columns and rows 8
    // and 9 are that strip, which is why (9, 0) lies on a straight edge.
    ASSERT_EQ(r.width, 18);
    EXPECT_EQ(r.get(0, 0).a, 0) << "the corner";
    EXPECT_EQ(r.get(9, 0).a, 255) << "the middle of an edge";
    EXPECT_EQ(r.get(9, 9).a, 255);
    // This pixel lies outside the rounded corner and is white all the same. If it were black,
    // smooth filtering would mix a dark rim into the edge.
    EXPECT_EQ(r.get(1, 17).r, 255) << "white, so the widget's colour tints it";
    const Image c = ui::makeCircleImage(32);
    EXPECT_EQ(c.get(0, 0).a, 0);
    EXPECT_EQ(c.get(16, 16).a, 255);
    // Columns 0 and 31 are mirror images in an image 32 wide, so their edge pixels must be equally
    // opaque.
    EXPECT_EQ(c.get(0, 16).a, c.get(31, 16).a) << "symmetric";
}

TEST_F(UIDraw, TexturesComeByPathAndAreLookedUpOnce) {
    testing_support::TempAssets assets;
    Image img(8, 8, {255, 255, 255, 255});
    ASSERT_TRUE(writePng(assets.root() / "textures/ui/button.png", img.view()));
    // The cache is local to this test while the UI belongs to the fixture, so the UI must be
    // detached before the end of the body. The fixture's destructor would come too late.
    TextureCache cache(renderer, {assets.root()});
    ui.setRenderer(&renderer, &cache);

    UISprite& s = sprite("Button", {0, 0}, {100, 40});
    s.texture.path = "textures/ui/button.png";
    s.border = {3, 3, 3, 3};
    s.borderScale = 2;
    frame();
    const TextureHandle tex = onlyQuad().texture;
    EXPECT_EQ(tex, cache.get("textures/ui/button.png"));
    EXPECT_NE(tex, renderer.placeholderTexture());
    EXPECT_EQ(onlyQuad().border, glm::vec4(3));
    EXPECT_FLOAT_EQ(onlyQuad().borderScale, 2.0f);
    // Counted after the first frame has loaded the image, so any later increase means that the
    // path was looked up and loaded again.
    const int made = renderer.texturesCreated;
    frame(3);
    EXPECT_EQ(renderer.texturesCreated, made);

    std::vector<std::string> lines;
    // The sink writes to a local vector and must be removed before that vector goes. It takes
    // every level, so the count below covers all that is logged in these frames.
    setLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    s.texture.path = "textures/ui/missing.png";
    // Three frames with the same missing path: the failure has to be remembered, or each frame
    // would add a line.
    frame(3);
    setLogSink({});
    EXPECT_EQ(onlyQuad().texture, renderer.placeholderTexture()) << "a missing file shows, it does not crash";
    EXPECT_EQ(lines.size(), 1u) << "and is logged once";

    Image picture(4, 4, {0, 0, 255, 255});
    const TextureHandle downloaded = renderer.createTexture(picture.view());
    // The path still names the missing file here, so a texture set by hand wins over the path.
    s.setTexture(downloaded);
    frame();
    EXPECT_EQ(onlyQuad().texture, downloaded);
    ui.setRenderer(nullptr);  // before the cache goes
}

TEST_F(UIDraw, AFillDrawsPartOfTheSpriteFromItsStart) {
    UISprite& bar = sprite("Bar", {0, 0}, {200, 20});
    bar.texture.path = "textures/ui/bar.png";  // missing: the placeholder, still cropped
    bar.fillAmount = 0.25f;
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    frame();
    setLogSink({});
    const UiQuad& q = onlyQuad();
    // The left edge stays at -100. A quarter of 200 is 50, so the part drawn runs from -100 to -50
    // with its centre at -75.
    expectNear(q.center, {-75, 0}, "starts at the left edge");
    expectNear(q.size, {50, 20}, "a quarter of the width");
    EXPECT_FLOAT_EQ(q.uvRect.z, 0.25f) << "the image is cropped, not squashed";

    bar.border = {4, 4, 4, 4};  // nine-sliced: shortened, the whole image stretched over it
    // Cropping a nine-sliced image would cut off its right-hand border, so only the quad gets
    // shorter and the image is used whole.
    frame();
    EXPECT_FLOAT_EQ(onlyQuad().uvRect.z, 1.0f);
    // An empty bar submits no quad at all, not one of zero width.
    bar.fillAmount = 0.0f;
    frame();
    EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(UIDraw, ClippingPanelsPassTheirRegionToTheQuads) {
    GameObject& list = world.createObject("List", &root->transform());
    list.transform().setLocalPosition({100, 0, 0});
    auto* panel = list.addComponent<UIPanel>();
    panel->clip = true;
    // A region is given as centre and size in the panel's own space, so from (100, 0) this one
    // covers x 0 to 200 and y -50 to 50. The quad's clip is given as corners instead: left,
    // bottom, right, top.
    panel->clipRegion = {0, 0, 200, 100};
    GameObject& inner = world.createObject("Inner", &list.transform());
    auto* innerPanel = inner.addComponent<UIPanel>();
    innerPanel->clip = true;
    // Centred at 100 + 100 = 200, this covers x 100 to 300 and y -20 to 20. What it shares with
    // the outer region is x 100 to 200 and y -20 to 20.
    innerPanel->clipRegion = {100, 0, 200, 40};  // overlaps the outer one on its right half
    sprite("Row", {0, 0}, {500, 30}, 0, &inner);
    frame();
    EXPECT_EQ(onlyQuad().clip, glm::vec4(100, -20, 200, 20)) << "nested clips intersect";
    // Now centred at x = 500, well past the outer region's right edge at 200. The empty overlap
    // drops the quad instead of passing on an inverted rectangle.
    innerPanel->clipRegion = {400, 0, 10, 10};  // no overlap: nothing to draw
    frame();
    EXPECT_TRUE(renderer.quads.empty());
}

// Labels ---------------------------------------------------------------------------------------------

namespace {

// Adds labels, which need real fonts. Skipping in SetUp keeps the test body from running, so a
// machine without the fonts reports a skip and not a failure.
class UILabels : public UIDraw {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(FontSettings{}.regular)) GTEST_SKIP() << "no DejaVu fonts installed";
    }
    // The 400 by 60 box matters to the tests: alignment is measured against it, and text that does
    // not fit is made smaller unless a test changes that.
    UILabel& label(const std::string& name, const std::string& text, glm::vec2 position = {0, 0}) {
        UILabel& l = widget<UILabel>(name, position, {400, 60});
        l.text = text;
        return l;
    }
};

}  // namespace

TEST_F(UILabels, ATextTextureIsRenderedOnlyWhenTextSizeOrColourChange) {
    UILabel& score = label("Value_Score", "120");
    frame();
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(score.renderCount(), 1);
    EXPECT_TRUE(renderer.quads[0].texture);

    score.alpha = 0.3f;  // a fade: the same texture, drawn fainter
    frame(5);
    EXPECT_EQ(score.renderCount(), 1);
    EXPECT_FLOAT_EQ(renderer.quads[0].color.a, 0.3f);

    score.gameObject().setActive(false);  // hidden and shown again: kept
    frame();
    EXPECT_TRUE(renderer.quads.empty());
    score.gameObject().setActive(true);
    frame();
    EXPECT_EQ(score.renderCount(), 1);

    // One change to a property that goes into the texture, with a name for the failure message.
    // Lambdas that capture nothing convert to the plain function pointer.
    struct Change {
        const char* what;
        void (*apply)(UILabel&);
    };
    const Change changes[] = {
        {"text", [](UILabel& l) { l.text = "130"; }},
        {"font size", [](UILabel& l) { l.fontSize = 40; }},
        {"colour",
         [](UILabel& l) {
             l.color = {1, 1, 0, 1};
         }},
        {"outline", [](UILabel& l) { l.outline = 2; }},
    };
    int expected = 1;
    // The changes pile up on the same label, so each must cost exactly one more render than the
    // one before. Three frames per change also catch a label that renders on every frame.
    for (const Change& c : changes) {
        c.apply(score);
        frame(3);
        EXPECT_EQ(score.renderCount(), ++expected) << c.what;
    }
    // Only the colour's red, green and blue are baked into the texture. Its alpha is applied when
    // drawing, like the widget's alpha above, so a fade through either costs no render.
    score.color.a = 0.5f;  // the colour's alpha goes to the quad
    frame();
    EXPECT_EQ(score.renderCount(), expected);
}

TEST_F(UILabels, TextIsPlacedInTheLabelsBoxByItsAlignment) {
    UILabel& l = label("Caption", "Go");
    l.pivot = {0, 0};  // box from (0, 0) to (400, 60)
    l.alignment = UITextAlign::Left;
    frame();
    const UiQuad& q = onlyQuad();
    const glm::vec2 text = l.textSize();
    ASSERT_GT(text.x, 0.0f);
    // Screen pixels per UI unit. The texture is made at screen resolution, so dividing its pixel
    // size by this gives the quad size at which one texel covers one pixel.
    const float ppu = renderer.uiScale();
    const glm::ivec2 px = renderer.textureSize(q.texture);
    expectNear(q.size, glm::vec2(px) / ppu, "drawn at the screen's pixel size");
    // Left-aligned text starts at x = 0, so its centre is half its width along. Across the height
    // it sits in the middle of the box, 60 / 2 = 30.
    expectNear(q.center, {text.x * 0.5f, 30}, "left");
    l.alignment = UITextAlign::Right;
    frame();
    // The text ends at the box's right edge, 400, so its centre lies half its width before that.
    expectNear(onlyQuad().center, {400 - text.x * 0.5f, 30}, "right");
    l.alignment = UITextAlign::Center;
    frame();
    expectNear(onlyQuad().center, {200, 30}, "centre");
}

TEST_F(UILabels, LongTextWrapsAtTheMaximumWidth) {
    UILabel& l = label("Help", "Hold the brake to keep your speed behind slow cars");
    frame();
    const glm::vec2 oneLine = l.textSize();
    // Without this the wrapped lines would have to fit a height of 60 and be drawn smaller, which
    // would spoil the height comparison.
    l.height = 300;  // room for the lines
    l.maxWidth = 200;
    frame();
    EXPECT_LE(l.textSize().x, 200.0f + 1.0f);
    EXPECT_GT(l.textSize().y, oneLine.y * 1.5f) << "more lines";
}

TEST_F(UILabels, ARootsTextScaleDrawsEveryLabelUnderItLarger) {
    UILabel& l = label("Value_Score", "120");
    l.maxWidth = 400;
    frame();
    const glm::vec2 normal = l.textSize();
    const int renders = l.renderCount();
    // The scale is applied while rendering and not written into the labels: at 1.5 a size of 32 is
    // drawn like 48, yet fontSize still reads 32. A label must therefore notice a change on its
    // root as well as on itself.
    root->getComponent<UIRoot>()->textScale = 1.5f;
    frame();
    EXPECT_EQ(l.renderCount(), renders + 1) << "rendered again at the new size";
    EXPECT_NEAR(l.textSize().y, normal.y * 1.5f, normal.y * 0.15f);
    EXPECT_GT(l.textSize().x, normal.x * 1.3f);
    EXPECT_FLOAT_EQ(l.fontSize, 32) << "the label's own size is left as the scene set it";
    EXPECT_FLOAT_EQ(l.width, 400) << "and so is its box";
}

TEST_F(UILabels, TheTexturesOfLabelsOfAnUnloadedSceneAreGivenBack) {
    testing_support::TempAssets assets;
    assets.write("scenes/empty", R"({"objects": []})");
    world.createObject("Old UI").addComponent<UIRoot>();
    for (int i = 0; i < 3; ++i) {
        UILabel& l = widget<UILabel>("L" + std::to_string(i), {0, 0}, {100, 40}, 0, world.find("Old UI"));
        l.text = "label " + std::to_string(i);
    }
    frame();
    // Other textures may be alive too, so the test compares the difference of three and not a
    // total.
    const size_t withLabels = renderer.liveTextures();
    world.loadSceneNow("empty");
    // The count is read only after a frame has run with the labels gone, not straight after the
    // load.
    frame();
    EXPECT_EQ(renderer.liveTextures(), withLabels - 3);
}

TEST_F(UILabels, AKeyShowsItsTextInTheCurrentLanguage) {
    testing_support::TempAssets assets;
    const auto folder = assets.root() / "texts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "English.json") << R"({"label_go": "GO!", "label_loading": "Loading"})";
    std::ofstream(folder / "Turkish.json") << R"({"label_go": "BAŞLA!"})";
    Localization texts;
    ASSERT_TRUE(texts.loadFolder(folder));
    // The UI keeps using this local object, so it has to be pointed elsewhere before the test
    // returns.
    ui.setLocalization(texts);

    UILabel& countdown = label("Countdown", "3");
    frame();
    EXPECT_EQ(countdown.displayedText(), "3");
    countdown.key = "label_go";  // a key wins over the text
    frame(3);
    EXPECT_EQ(countdown.displayedText(), "GO!");
    // One render for "3" and one for "GO!". The two further frames find the same text and add
    // none.
    EXPECT_EQ(countdown.renderCount(), 2);
    texts.setLanguage("Turkish");
    frame(3);
    EXPECT_EQ(countdown.displayedText(), "BAŞLA!");
    EXPECT_EQ(countdown.renderCount(), 3);
    // The text was kept while the key was in charge, so clearing the key brings "3" back.
    countdown.key.clear();
    frame();
    EXPECT_EQ(countdown.displayedText(), "3");
    ui.setLocalization(Localization::shared());  // before `texts` goes
}

TEST_F(UILabels, ATextTooBigForItsBoxIsDrawnSmallerInsideIt) {
    UILabel& l = label("Hint", "Tap left or right to change lanes");
    l.width = 300;
    l.height = 50;
    l.fontSize = 32;
    // At size 32 this sentence is wider than 300, and the label may shrink it because no minimum
    // that prevents it is set yet.
    frame();
    EXPECT_LE(l.textSize().x, 300.0f + 0.5f);
    EXPECT_LE(l.textSize().y, 50.0f + 0.5f);
    EXPECT_NE(l.fitResult(), TextFitResult::Fits);
    EXPECT_EQ(l.drawnText(), l.text) << "made smaller, not cut";
    const int renders = l.renderCount();
    frame(3);
    EXPECT_EQ(l.renderCount(), renders) << "fitted once, not every frame";

    l.minFontSize = 30;  // too big a minimum for one line, and no room for two: cut short
    frame();
    // Size 30 is still too wide for one line, and two lines of 30 do not go into a height of 50.
    // Cutting is the last resort, after shrinking and wrapping.
    EXPECT_EQ(l.fitResult(), TextFitResult::Ellipsised);
    // The three bytes are a single ellipsis character in UTF-8. Only the drawn text is cut; the
    // label's own text stays whole.
    EXPECT_TRUE(l.drawnText().ends_with("\xE2\x80\xA6")) << l.drawnText();
    EXPECT_LE(l.textSize().x, 300.0f + 0.5f);

    // The minimum of 30 is still set, but it no longer matters: nothing is fitted, so the full
    // text comes back at its own size.
    l.overflow = UITextOverflow::Visible;  // drawn as it is, leaving the box
    frame();
    EXPECT_GT(l.textSize().x, 300.0f);
    EXPECT_EQ(l.drawnText(), l.text);
}
