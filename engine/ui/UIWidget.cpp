/*
 * Derives a widget's bounds, hit test and draw colour from the layout the last UI pass stored;
 * bounds map local corners outward, hits map the point back.
 */
#include "engine/ui/UIWidget.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool UIAffine::inverse(glm::vec2 p, glm::vec2& local) const {
    const float det = axisX.x * axisY.y - axisY.x * axisX.y;
    // A zero scale gives det 0; `local` is then left unwritten.
    if (std::abs(det) < 1e-12f) return false;
    const glm::vec2 d = p - origin;
    // Cramer's rule: axes (2,0) and (0,4) give det 8, so d = (6,4) becomes (3,1).
    local = {(d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det};
    return true;
}

glm::vec4 UIWidget::uiBounds() const {
    const glm::vec2 lo = localMin();
    // A turn can make any corner the extreme, so all four are mapped.
    const glm::vec2 corners[4] = {layout_.hit.apply(lo), layout_.hit.apply(lo + glm::vec2(width, 0.0f)),
                                  layout_.hit.apply(lo + glm::vec2(0.0f, height)),
                                  layout_.hit.apply(lo + glm::vec2(width, height))};
    glm::vec4 b(corners[0], corners[0]);
    for (const glm::vec2& c : corners) {
        b.x = std::min(b.x, c.x);
        b.y = std::min(b.y, c.y);
        b.z = std::max(b.z, c.x);
        b.w = std::max(b.w, c.y);
    }
    return b;
}

// The clip is in UI units, so it is tested before the point goes local; edges count as inside.
bool UIWidget::containsUiPoint(glm::vec2 p) const {
    if (layout_.clipped &&
        (p.x < layout_.clip.x || p.y < layout_.clip.y || p.x > layout_.clip.z || p.y > layout_.clip.w))
        return false;
    glm::vec2 local;
    if (!layout_.hit.inverse(p, local)) return false;
    const glm::vec2 lo = localMin();
    return local.x >= lo.x && local.y >= lo.y && local.x <= lo.x + width && local.y <= lo.y + height;
}

glm::vec4 UIWidget::drawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, layout_.alpha * color.a * tint_.a};
}

ENG_COMPONENT(UIWidget) {
    describeWidgetFields(t);
}

}  // namespace eng
