/*
 * Turns a label's string into one textured quad. The layout pass calls prepare, which keeps the
 * localized string current; draw then picks the string, fits it to the box, hands the fitted text
 * and style to the label's text texture and submits the quad. Each stage remembers what its last
 * result was made from and repeats its work only when that changes. Lengths are UI units in the
 * fields, whole pixels in the text style, and UI units again once the drawn size is known.
 */
#include "engine/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Localization.h"
#include "engine/ui/UISystem.h"

namespace eng {
namespace {

// Rounds to the nearest whole pixel, halves away from zero: 32 units at 1.5 pixels per unit give
// 48, and -1.5 pixels give -2.
int toPixels(float units, float pixelsPerUnit) {
    return static_cast<int>(std::lround(units * pixelsPerUnit));
}

TextAlign toTextAlign(UITextAlign a) {
    switch (a) {
        case UITextAlign::Left:
            return TextAlign::Left;
        case UITextAlign::Right:
            return TextAlign::Right;
        case UITextAlign::Center:
            break;
    }
    return TextAlign::Center;
}

}  // namespace

void UILabel::prepare(const Localization& texts) {
    // Without a key the cached string stays as it is, because displayedText then returns `text`
    // instead.
    if (key.empty()) return;
    // The table is read only when the key, the language or the tables changed, not every frame.
    if (resolvedFrom_ == &texts && resolvedStamp_ == texts.stamp() && key == resolvedKey_) return;
    localized_ = texts.text(key);
    resolvedKey_ = key;
    resolvedFrom_ = &texts;
    resolvedStamp_ = texts.stamp();
}

UITextAlign UILabel::drawnAlignment() const {
    if (!layout_.mirrored || alignment == UITextAlign::Center) return alignment;
    return alignment == UITextAlign::Left ? UITextAlign::Right : UITextAlign::Left;
}

TextStyle UILabel::textStyle(float pixelsPerUnit) const {
    const float ppu = pixelsPerUnit;
    TextStyle style;
    // Never below one pixel. A fontSize of 32 with textScale 1.25 at 1.5 pixels per unit gives 60.
    style.size = std::max(1, toPixels(fontSize * layout_.textScale, ppu));
    style.color = {color.r, color.g, color.b,
                   1.0f};  // the colour's alpha goes to the quad: fades cost nothing
    style.bold = bold;
    // A thin outline must not round away: 0.3 units at one pixel per unit would be 0, so it is
    // raised to 1. Zero stays the value for no outline.
    style.outline = outline > 0.0f ? std::max(1, toPixels(outline, ppu)) : 0;
    style.outlineColor = outlineColor;
    // The label counts y upward and the style takes the opposite sign, hence the minus.
    style.shadowOffset = {toPixels(shadowOffset.x, ppu), -toPixels(shadowOffset.y, ppu)};
    style.shadowColor = shadowColor;
    style.wrapWidth = maxWidth > 0.0f ? std::max(1, toPixels(maxWidth, ppu)) : 0;
    style.align = toTextAlign(drawnAlignment());
    return style;
}

void UILabel::fitInto(TextRenderer& fonts, std::string_view shown, float pixelsPerUnit, TextFit& out) const {
    const TextStyle style = textStyle(pixelsPerUnit);
    const glm::ivec2 box{toPixels(width, pixelsPerUnit), toPixels(height, pixelsPerUnit)};
    // A box that rounds to no pixels leaves nothing to fit into, so its text is drawn at full size
    // like Visible. Both cases report Fits, even when the text is larger than the box.
    if (overflow == UITextOverflow::Visible || box.x <= 0 || box.y <= 0) {
        out.text.assign(shown);
        out.style = style;
        out.size = fonts.measure(shown, style);
        out.result = TextFitResult::Fits;
        return;
    }
    // With minFontSize 0 and fontSize 32 the minimum is 19.2 units, which is 19 pixels at one
    // pixel per unit.
    const int minSize = std::max(1, toPixels(minimumFontSize(), pixelsPerUnit));
    fitText(fonts, shown, style, box, minSize, overflow == UITextOverflow::Shrink, out);
}

void UILabel::draw(UIDrawContext& dc) {
    const std::string& shown = displayedText();
    if (shown.empty() || fontSize <= 0.0f) return;
    const glm::vec4 c = drawColor();
    if (c.a <= 0.0f) return;
    TextTexture* tt = dc.system.textTexture(*this);
    TextRenderer* fonts = dc.system.textRenderer();
    if (!tt || !fonts) return;

    const float ppu = dc.pixelsPerUnit;
    const UITextAlign align = drawnAlignment();
    // Fitted again only when the text, the style or the box changed (a score label: a few times a second).
    const TextStyle style = textStyle(ppu);
    const glm::vec2 box{width, height};
    if (fittedText_ != shown || !(fittedStyle_ == style) || fittedBox_ != box ||
        fittedMin_ != minimumFontSize() || fittedOverflow_ != overflow) {
        fittedText_.assign(shown);
        fittedStyle_ = style;
        fittedBox_ = box;
        fittedMin_ = minimumFontSize();
        fittedOverflow_ = overflow;
        fitInto(*fonts, shown, ppu, fit_);
    }
    if (tt->set(fit_.text, fit_.style)) ++renderCount_;
    // The test of ppu also guards the division below.
    if (!tt->texture() || ppu <= 0.0f) return;
    textSize_ = glm::vec2(tt->pixelSize()) / ppu;

    // Aligned in the box horizontally, centred vertically.
    const glm::vec2 lo = localMin();
    // The quad is placed by its centre. In a box from -100 to 100, a text 80 wide gets x = 0 when
    // centred, -60 when left and 60 when right.
    float x = lo.x + width * 0.5f;
    if (align == UITextAlign::Left)
        x = lo.x + textSize_.x * 0.5f;
    else if (align == UITextAlign::Right)
        x = lo.x + width - textSize_.x * 0.5f;
    const UIAffine& m = layout_.draw;
    UiQuad q;
    q.center = m.apply({x, lo.y + height * 0.5f});
    // The lengths of the axes carry the scale, and the angle of axisX below carries the rotation.
    q.size = textSize_ * glm::vec2(glm::length(m.axisX), glm::length(m.axisY));
    q.rotation = glm::degrees(std::atan2(m.axisX.y, m.axisX.x));
    q.texture = tt->texture();
    // The widget's own rgb is already in the texture (see textStyle), so only the tint's rgb is
    // applied here; using both would colour the text twice.
    q.color = {tint_.r, tint_.g, tint_.b, c.a};
    q.depth = depth;
    if (layout_.clipped) q.clip = layout_.clip;
    dc.renderer.drawUiQuad(q);
}

ENG_COMPONENT(UILabel) {
    describeWidgetFields(t);
    t.field("text", &UILabel::text);
    t.field("key", &UILabel::key);
    t.field("fontSize", &UILabel::fontSize);
    t.field("bold", &UILabel::bold);
    t.field("alignment", &UILabel::alignment);
    t.field("outline", &UILabel::outline);
    t.field("outlineColor", &UILabel::outlineColor);
    t.field("shadowOffset", &UILabel::shadowOffset);
    t.field("shadowColor", &UILabel::shadowColor);
    t.field("maxWidth", &UILabel::maxWidth);
    t.field("overflow", &UILabel::overflow);
    t.field("minFontSize", &UILabel::minFontSize);
    t.computed("displayedText", &UILabel::displayedText);
}

}  // namespace eng
