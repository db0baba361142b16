#pragma once
// Keeps an object at a side or corner of the screen, whatever the phone's shape: its local position is
// set so that it sits at that point of the root plus `offset`. Optionally stretches the widget on its
// object to the screen's width and/or height (covers, backgrounds).
//
// The anchor is applied on the first UI pass that reaches it and again whenever the screen's shape
// changes; in between the object may be moved freely (a panel that slides in and out keeps its slide).
// With `everyFrame` it is applied on every pass.
#include <glm/glm.hpp>

#include "engine/scene/FieldCodec.h"
#include "engine/ui/UIWidget.h"

namespace eng {

ENG_ENUM(UIAnchorSide, Center, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight)
ENG_ENUM(UIStretch, None, Width, Height, Both)

class UIAnchor : public UIComponent {
public:
    UIAnchor() : UIComponent(UIKind::Anchor) {}

    UIAnchorSide side = UIAnchorSide::Center;
    glm::vec2 offset{0.0f};               // UI units from that point of the screen, +x right, +y up
    UIStretch stretch = UIStretch::None;  // also size this object's widget to the screen
    bool everyFrame = false;              // re-apply on every pass (the parent moves, the anchor follows)
    // On a screen narrower than this shape (width / height; 0: never), the object and its children are
    // drawn and touched smaller, by the screen's shape over this one, about the anchor point: a group of
    // controls laid out for 16:9 keeps its share of a 4:3 screen's width instead of reaching into the
    // middle. Its transform is left alone.
    float shrinkBelowAspect = 0;

    // The scale the screen's shape gives: 1, or less on a narrower screen than shrinkBelowAspect.
    float shrinkFactor(glm::vec2 rootSize) const;

    // The point of the screen `side` names, in UI units from the centre, for a root of `rootSize`.
    static glm::vec2 sidePoint(UIAnchorSide side, glm::vec2 rootSize);

private:
    friend class UISystem;
    // Before the object's own transform is read; `parent` maps the parent's space to the root's.
    void place(const UIAffine& parent, glm::vec2 rootSize);
    // After; `self` maps this object's space to the root's.
    void stretchWidget(const UIAffine& self, glm::vec2 rootSize);
    void placed(glm::vec2 rootSize) { appliedFor_ = rootSize; }
    bool due(glm::vec2 rootSize) const { return everyFrame || appliedFor_ != rootSize; }

    glm::vec2 appliedFor_{0.0f};  // the root size of the last application; {0, 0}: not yet applied
};

}  // namespace eng
