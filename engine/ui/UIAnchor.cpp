/*
 * Computes where an anchored object belongs on a root of a given size, and how far to stretch or
 * shrink it. Points are worked out in root space, with the centre as origin and y up, then taken
 * into the parent's space before they are written to the transform.
 */
#include "engine/ui/UIAnchor.h"

#include "engine/scene/Transform.h"

namespace eng {

glm::vec2 UIAnchor::sidePoint(UIAnchorSide side, glm::vec2 rootSize) {
    // Half the root reaches from the centre to an edge: on a 1920 by 1080 root, TopLeft is {-960,
    // 540}.
    const glm::vec2 h = rootSize * 0.5f;
    switch (side) {
        case UIAnchorSide::Center:
            return {0.0f, 0.0f};
        case UIAnchorSide::Left:
            return {-h.x, 0.0f};
        case UIAnchorSide::Right:
            return {h.x, 0.0f};
        case UIAnchorSide::Top:
            return {0.0f, h.y};
        case UIAnchorSide::Bottom:
            return {0.0f, -h.y};
        case UIAnchorSide::TopLeft:
            return {-h.x, h.y};
        case UIAnchorSide::TopRight:
            return {h.x, h.y};
        case UIAnchorSide::BottomLeft:
            return {-h.x, -h.y};
        case UIAnchorSide::BottomRight:
            return {h.x, -h.y};
    }
    return {0.0f, 0.0f};
}

float UIAnchor::shrinkFactor(glm::vec2 rootSize) const {
    // Written as negations so that NaN also gives 1, and a root without height is never divided
    // by.
    if (!(shrinkBelowAspect > 0) || !(rootSize.y > 0)) return 1.0f;
    const float aspect = rootSize.x / rootSize.y;
    // A 4:3 screen against a limit of 16:9 gives 1.333 / 1.778, or 0.75.
    return aspect < shrinkBelowAspect ? aspect / shrinkBelowAspect : 1.0f;
}

void UIAnchor::place(const UIAffine& parent, glm::vec2 rootSize) {
    glm::vec2 local;
    // A parent squashed to zero scale has no inverse; the object then keeps its position.
    if (!parent.inverse(sidePoint(side, rootSize) + offset, local)) return;
    Transform& t = transform();
    t.setLocalPosition({local.x, local.y, t.localPosition().z});
}

void UIAnchor::stretchWidget(const UIAffine& self, glm::vec2 rootSize) {
    if (stretch == UIStretch::None) return;
    UIWidget* widget = getComponent<UIWidget>();
    if (!widget) return;
    // The axis lengths are this object's total scale. Dividing by them cancels it: a root width of
    // 1920 at scale 2 needs a widget 960 wide. An axis of zero length keeps its size.
    const float sx = glm::length(self.axisX), sy = glm::length(self.axisY);
    if ((stretch == UIStretch::Width || stretch == UIStretch::Both) && sx > 0)
        widget->width = rootSize.x / sx;
    if ((stretch == UIStretch::Height || stretch == UIStretch::Both) && sy > 0)
        widget->height = rootSize.y / sy;
}

ENG_COMPONENT(UIAnchor) {
    t.field("side", &UIAnchor::side);
    t.field("offset", &UIAnchor::offset);
    t.field("stretch", &UIAnchor::stretch);
    t.field("everyFrame", &UIAnchor::everyFrame);
    t.field("shrinkBelowAspect", &UIAnchor::shrinkBelowAspect);
}

}  // namespace eng
