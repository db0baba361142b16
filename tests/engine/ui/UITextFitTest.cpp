// Fitting texts into boxes: the largest size that fits, then more lines, then an ellipsis, in every
// script the game's languages use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/UITextFit.h"

namespace eng {
namespace {

class UITextFitTest : public testing::Test {
protected:
    // A failed fatal check here keeps the test body from running, so the tests can use fonts_
    // without checking it.
    void SetUp() override {
        std::string error;
        fonts_ = TextRenderer::create({}, &error);
        ASSERT_TRUE(fonts_) << error;
    }
    std::unique_ptr<TextRenderer> fonts_;
};

TEST_F(UITextFitTest, TheLargestSizeThatFitsThenMoreLinesThenAnEllipsis) {
    const TextStyle base{.size = 40, .bold = true, .outline = 2};
    // Boxes are derived from measured text rather than fixed pixel sizes, so most cases follow the
    // font in use.
    const int oneLine = fonts_->measure("Recommencer", base).y;
    const int wide = fonts_->measure("Recommencer", base).x;
    const int arabicWide = fonts_->measure("إعادة التشغيل", base).x;
    struct Case {
        const char* what;
        const char* text;
        glm::ivec2 box;
        bool wrap;
        TextFitResult expected;
    };
    // At 8/10 of the width the text needs a size near 40 * 0.8 = 32, which is above the minimum of
    // 24, so shrinking is enough. The Russian text is too wide for 150 even at 24, so the room for
    // a second line and the wrap flag decide between wrapping and an ellipsis.
    const Case cases[] = {
        {"roomy", "Recommencer", {wide + 10, oneLine + 4}, true, TextFitResult::Fits},
        {"a little too wide", "Recommencer", {wide * 8 / 10, oneLine}, true, TextFitResult::Shrunk},
        {"Arabic, too wide", "إعادة التشغيل", {arabicWide * 8 / 10, oneLine}, true, TextFitResult::Shrunk},
        {"Russian, two lines of room", "Главное меню игры", {150, oneLine * 2}, true, TextFitResult::Wrapped},
        {"one line of room", "Главное меню игры", {150, oneLine}, true, TextFitResult::Ellipsised},
        {"no wrapping wanted", "Главное меню игры", {150, oneLine * 2}, false, TextFitResult::Ellipsised},
        {"a box too small for any letter", "Garage", {4, 4}, true, TextFitResult::Ellipsised},
    };
    // One result object serves all cases, so fitText must overwrite everything a previous case
    // left in it, such as a wrap width.
    TextFit fit;
    for (const Case& c : cases) {
        // The base style's 40 is the upper limit for the size and 24 the lower one.
        fitText(*fonts_, c.text, base, c.box, 24, c.wrap, fit);
        EXPECT_EQ(fit.result, c.expected) << c.what;
        EXPECT_EQ(fit.size, fonts_->measure(fit.text, fit.style)) << c.what << ": the size is the image's";
        EXPECT_GE(fit.style.size, 24) << c.what << ": never below the minimum";
        EXPECT_LE(fit.style.size, 40) << c.what;
        switch (c.expected) {
            case TextFitResult::Fits:
                EXPECT_EQ(fit.style.size, 40) << c.what;
                EXPECT_EQ(fit.text, c.text) << c.what;
                break;
            case TextFitResult::Shrunk: {
                EXPECT_LT(fit.style.size, 40) << c.what;
                EXPECT_EQ(fit.text, c.text) << c.what;
                EXPECT_EQ(fit.style.wrapWidth, 0) << c.what;
                // The largest: one size up no longer fits.
                TextStyle up = fit.style;
                ++up.size;
                const glm::ivec2 bigger = fonts_->measure(c.text, up);
                // Exceeding the box in one direction is enough for the larger size not to fit.
                EXPECT_TRUE(bigger.x > c.box.x || bigger.y > c.box.y) << c.what;
                break;
            }
            case TextFitResult::Wrapped:
                EXPECT_EQ(fit.text, c.text) << c.what;
                EXPECT_GT(fit.size.y, fonts_->lineHeight(fit.style)) << c.what << ": more than one line";
                break;
            case TextFitResult::Ellipsised:
                EXPECT_EQ(fit.style.size, 24) << c.what;
                // These three bytes are the ellipsis character in UTF-8.
                EXPECT_TRUE(fit.text.ends_with("\xE2\x80\xA6")) << c.what << ": " << fit.text;
                EXPECT_EQ(fit.size.y, fonts_->measure("x", fit.style).y) << c.what << ": one line";
                break;
        }
        // The 4 by 4 box cannot hold even the ellipsis, so its result is allowed to stick out.
        if (c.box.x > 20) {
            EXPECT_LE(fit.size.x, c.box.x) << c.what;
            EXPECT_LE(fit.size.y, c.box.y) << c.what;
        }
    }
}

TEST_F(UITextFitTest, AnEllipsisKeepsAsMuchOfTheTextAsFitsAndDropsTrailingSpaces) {
    const TextStyle base{.size = 30};
    const int box = fonts_->measure("Hold the\xE2\x80\xA6", base).x;
    TextFit fit;
    // The minimum equals the base size and wrapping is off, so neither shrinking nor a second line
    // can help. The box is exactly as wide as the expected text, which must still count as
    // fitting.
    fitText(*fonts_, "Hold the brake", base, {box, 200}, 30, false, fit);
    EXPECT_EQ(fit.text, "Hold the\xE2\x80\xA6");
    // One pixel less costs exactly one more letter.
    fitText(*fonts_, "Hold the brake", base, {box - 1, 200}, 30, false, fit);
    EXPECT_EQ(fit.text, "Hold th\xE2\x80\xA6");
    // A cut inside a word of two-byte letters never splits a letter.
    fitText(*fonts_, "Тормози сейчас", base, {fonts_->measure("Торм\xE2\x80\xA6", base).x, 200}, 30, false,
            fit);
    // Each of these letters takes two bytes in UTF-8, so the four kept are eight bytes, and a cut
    // after seven or nine would leave half a letter.
    EXPECT_EQ(fit.text, "Торм\xE2\x80\xA6");
}

}  // namespace
}  // namespace eng
