/*
 * Tests text from script detection and run ordering up to a texture that is redrawn on demand.
 * Free functions find the script and direction, the text renderer measures, wraps and draws a
 * string into an image, and the texture wrapper calls on it only when text or style changes.
 * measure() has to agree with the image render() makes, because callers lay out text by the first
 * and show the second. Widths are compared with each other or with loose limits, so the tests do
 * not need exact font metrics.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/NullRenderer.h"
#include "engine/render/TextRenderer.h"

namespace eng {
namespace {

class TextRendererTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Default settings choose the fonts. If this fails, the fatal check below keeps the test
        // body from running with a null text_.
        text_ = TextRenderer::create({}, &error);
        ASSERT_TRUE(text_) << error;
    }
    std::unique_ptr<TextRenderer> text_;
    TextStyle style_{.size = 32};
};

// Counts the columns that hold at least one pixel more than half opaque. The break counts a column
// once however tall its ink is, so the result measures sideways spread and can be compared with
// the width.
int inkColumns(const Image& img) {
    int cols = 0;
    for (int x = 0; x < img.width; ++x)
        for (int y = 0; y < img.height; ++y)
            if (img.get(x, y).a > 128) {
                ++cols;
                break;
            }
    return cols;
}

TEST_F(TextRendererTest, EveryScriptTheGameUsesMeasuresAndRendersInk) {
    const char* samples[] = {"Score",
                             "Счёт и рекорд",
                             "السرعة القصوى",
                             "Ça va, Øresund, Ğüşçö, Zażółć, Größe",
                             "Árvíztűrő tükörfúrógép",
                             "12 345"};
    for (const char* s : samples) {
        const glm::ivec2 size = text_->measure(s, style_);
        EXPECT_GT(size.x, 40) << s;
        EXPECT_GE(size.y, 32) << s;
        Image img;
        ASSERT_TRUE(text_->render(s, style_, img)) << s;
        EXPECT_EQ(glm::ivec2(img.width, img.height), size) << s;
        // A text 90 pixels wide needs ink in more than 30 columns; spaces and the gaps between
        // letters may take up the rest.
        EXPECT_GT(inkColumns(img), size.x / 3) << s << ": too little ink; missing glyphs?";
    }
}

TEST_F(TextRendererTest, ArabicIsShapedByHarfBuzz) {
    ASSERT_TRUE(TextRenderer::hasShaping()) << "SDL_ttf without HarfBuzz cannot join Arabic";
    // Lam followed by alef becomes the lam-alef ligature: narrower than the two isolated letters.
    const int lam = text_->lineWidth("ل", style_), alef = text_->lineWidth("ا", style_);
    // Both letters go into one call so that shaping sees them as neighbours. The margin of 2
    // pixels below keeps a rounding difference from passing as a ligature.
    const int ligature = text_->lineWidth("لا", style_);
    EXPECT_LT(ligature, lam + alef - 2);
    // Joined medial forms make a word narrower than its letters set apart.
    const int word = text_->lineWidth("سلام", style_);
    const int apart = text_->lineWidth("س", style_) + text_->lineWidth("ل", style_) +
                      text_->lineWidth("ا", style_) + text_->lineWidth("م", style_);
    EXPECT_LT(word, apart);
}

TEST(BidiRuns, OrderRunsForDisplay) {
    struct Case {
        const char* text;
        bool rtl;
        std::vector<std::string> visual;  // runs left to right
    };
    // The runs are listed by their place on screen, not by reading order. In the line with 120 the
    // reader starts at the right, so the unit that is read last comes first in the list, then the
    // number, then the opening word with its space.
    const Case cases[] = {
        {"Hello world", false, {"Hello world"}},
        {"Счёт 12 345", false, {"Счёт 12 345"}},
        {"سلام", true, {"سلام"}},
        // Numbers inside Arabic keep reading left to right, and sit where Arabic reading order puts them.
        {"السرعة 120 كم/س", true, {" كم/س", "120", "السرعة "}},
        {"الوقت 01:23.45", true, {"01:23.45", "الوقت "}},
        {"Top سلام end", false, {"Top ", "سلام", " end"}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<TextRun> runs;
        // The result is the direction of the whole line, so an Arabic word inside a Latin sentence
        // still gives false.
        EXPECT_EQ(bidiRuns(c.text, runs), c.rtl) << c.text;
        std::vector<std::string> got;
        const std::string_view t(c.text);
        // A run's begin and end are byte offsets into the UTF-8 text, not character counts, so
        // substr() can cut it out directly.
        for (const TextRun& r : runs) got.emplace_back(t.substr(r.begin, r.end - r.begin));
        EXPECT_EQ(got, c.visual) << c.text;
    }
}

TEST(DetectScript, PicksTagAndDirectionFromTheFirstLetter) {
    struct Case {
        const char* text;
        std::string script;
        bool rtl;
    };
    // Digits and punctuation have no script of their own, so the text starting with 123 is decided
    // by its first Arabic letter. A text without letters, such as "!!", falls back to Latn and
    // left to right.
    const Case cases[] = {{"Hello", "Latn", false},    {"Привет", "Cyrl", false}, {"مرحبا", "Arab", true},
                          {"123 مرحبا", "Arab", true}, {"שלום", "Hebr", true},    {"Γειά", "Grek", false},
                          {"Éclair", "Latn", false},   {"", "Latn", false},       {"!!", "Latn", false}};
    for (const Case& c : cases) {
        const ScriptInfo si = detectScript(c.text);
        EXPECT_EQ(si.script, c.script) << c.text;
        EXPECT_EQ(si.rightToLeft, c.rtl) << c.text;
    }
}

TEST_F(TextRendererTest, WrapsToTheWidthAtSpacesAndNewlines) {
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    for (int width : {120, 200, 400}) {
        const auto lines = text_->wrap(text, style_, width);
        ASSERT_GT(lines.size(), 1u) << width;
        std::string joined;
        for (const auto& l : lines) {
            EXPECT_LE(text_->lineWidth(l, style_), width) << "'" << l << "' at " << width;
            // Wrapping drops the space at each break, so joining the lines with single spaces must
            // rebuild the text exactly.
            joined += (joined.empty() ? "" : " ") + l;
        }
        EXPECT_EQ(joined, text) << "no words lost at " << width;
    }
    // A width of 0 turns off wrapping by width, which leaves the newline as the only break.
    EXPECT_EQ(text_->wrap("one\ntwo", style_, 0).size(), 2u);
    // A word wider than the width gets its own line rather than being cut.
    const auto lines = text_->wrap("a Supercalifragilistic b", style_, 60);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "Supercalifragilistic", "b"}));
    TextStyle wrapped = style_;
    wrapped.wrapWidth = 200;
    // measure() wraps by itself when the style has a width, so its height must be the line height
    // times the number of lines wrap() returns.
    EXPECT_EQ(text_->measure(text, wrapped).y,
              text_->lineHeight(style_) * static_cast<int>(text_->wrap(text, style_, 200).size()));
}

TEST_F(TextRendererTest, OutlineAndShadowGrowTheImageAndAddTheirColours) {
    const glm::ivec2 plain = text_->measure("HUD 42", style_);
    TextStyle outlined = style_;
    outlined.outline = 3;
    outlined.color = {1, 1, 1, 1};
    outlined.outlineColor = {0, 0, 0, 1};
    // The outline adds its 3 pixels on both sides of each axis, 6 in all.
    EXPECT_EQ(text_->measure("HUD 42", outlined), plain + glm::ivec2(6, 6));
    Image img;
    ASSERT_TRUE(text_->render("HUD 42", outlined, img));
    int dark = 0, light = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const glm::u8vec4 p = img.get(x, y);
            // High alpha leaves out soft edges, and red values from 40 to 215 are blends of fill
            // and outline that count as neither.
            if (p.a > 200 && p.r < 40) ++dark;
            if (p.a > 200 && p.r > 215) ++light;
        }
    EXPECT_GT(dark, 100) << "outline pixels";
    EXPECT_GT(light, 100) << "fill pixels";

    TextStyle shadowed = style_;
    shadowed.shadowOffset = {2, 3};
    // A shadow reaches out to one side only, so its offset is added once, unlike the outline.
    EXPECT_EQ(text_->measure("HUD 42", shadowed), plain + glm::ivec2(2, 3));
}

TEST_F(TextRendererTest, EmptyTextIsATransparentLine) {
    EXPECT_EQ(text_->measure("", style_).x, 0);
    Image img;
    ASSERT_TRUE(text_->render("", style_, img));
    // The measured width was 0, but the image gets one column so that it is not zero-sized.
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, text_->lineHeight(style_));
    // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits alpha
    // alone.
    for (size_t i = 3; i < img.pixels.size(); i += 4) EXPECT_EQ(img.pixels[i], 0);
}

TEST(TextRendererSetup, MissingFontIsAClearError) {
    std::string error;
    auto text = TextRenderer::create({.regular = "/nonexistent/Font.ttf"}, &error);
    EXPECT_FALSE(text);
    EXPECT_NE(error.find("/nonexistent/Font.ttf"), std::string::npos) << error;
}

TEST_F(TextRendererTest, TextTextureRendersOnlyWhenTextOrStyleChange) {
    NullRenderer renderer;
    // The renderer may hold textures of its own, so later counts are compared with this starting
    // value.
    const size_t baseTextures = renderer.textureCount();
    {
        TextTexture label(*text_, renderer);
        EXPECT_TRUE(label.set("Score 10", style_));
        EXPECT_FALSE(label.set("Score 10", style_));
        // The same characters in another string object change nothing, since the comparison is by
        // content.
        EXPECT_FALSE(label.set(std::string("Score ") + "10", style_));
        EXPECT_EQ(label.renderCount(), 1);
        EXPECT_EQ(renderer.textureSize(label.texture()), label.pixelSize());
        EXPECT_EQ(label.pixelSize(), text_->measure("Score 10", style_));

        EXPECT_TRUE(label.set("Score 20", style_));
        TextStyle red = style_;
        red.color = {1, 0, 0, 1};
        EXPECT_TRUE(label.set("Score 20", red));
        // One drawing for each accepted change: "Score 10", "Score 20", then the red style.
        EXPECT_EQ(label.renderCount(), 3);
        EXPECT_EQ(renderer.textureCount(), baseTextures + 1) << "one texture, updated in place";

        const UiQuad q = label.quad({10, 20}, 0.5f, 4, 0.25f);
        EXPECT_EQ(q.size, glm::vec2(label.pixelSize()) * 0.5f);
        EXPECT_EQ(q.texture, label.texture());
        EXPECT_EQ(q.depth, 4);
        EXPECT_FLOAT_EQ(q.color.a, 0.25f);

        TextTexture moved = std::move(label);
        EXPECT_EQ(renderer.textureCount(), baseTextures + 1);
        // The move carries the remembered text and style along with the texture, so setting the
        // same values again draws nothing.
        EXPECT_FALSE(moved.set("Score 20", red));
    }
    EXPECT_EQ(renderer.textureCount(), baseTextures) << "the texture is freed with the label";
}

}  // namespace
}  // namespace eng
