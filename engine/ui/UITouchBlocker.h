#pragma once
// Swallows touches in the rectangle of the widget on its object: nothing drawn below it gets them (a
// dark screen cover under a dialog). A plain UIWidget serves as an invisible one; with a UIAnchor that
// stretches it, it covers the whole screen. Disable the component to let touches through again.
#include "engine/ui/UIWidget.h"

namespace eng {

class UITouchBlocker : public UIComponent {
public:
    UITouchBlocker() : UIComponent(UIKind::TouchBlocker) {}
};

}  // namespace eng
