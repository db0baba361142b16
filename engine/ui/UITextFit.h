#pragma once
// Fitting a text into a box: the largest font size from the label's own down to a minimum at which the
// text fits on its lines; below that, wrapped over more lines if the box is tall enough; and as a last
// resort cut short with an ellipsis at the minimum size. Labels call it when their text, style or box
// changes; the layout check of the game's screens calls it for every label in every language.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/render/TextRenderer.h"

namespace eng {

enum class TextFitResult : uint8_t {
    Fits,        // at the label's own size
    Shrunk,      // at a smaller size, on the text's own lines
    Wrapped,     // broken over more lines (maybe also smaller)
    Ellipsised,  // cut short: it does not fit even at the minimum size
};

struct TextFit {
    TextStyle style;     // the style to render with: its size and wrap width are the fitted ones
    std::string text;    // the text to render (cut short when ellipsised)
    glm::ivec2 size{0};  // pixels of the rendered image
    TextFitResult result = TextFitResult::Fits;
};

// Fits `text` rendered with `style` into `box` pixels, no smaller than `minSize` pixels. With `wrap`
// false the text keeps its own lines (style.wrapWidth and '\n') and is ellipsised when too wide.
// The result's text storage is reused between calls.
void fitText(TextRenderer& fonts, std::string_view text, const TextStyle& style, glm::ivec2 box, int minSize,
             bool wrap, TextFit& out);

}  // namespace eng
