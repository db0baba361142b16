#pragma once
// Lays the children of its object out mirrored, left to right, while the current language reads right
// to left (Arabic): their x positions and pivots are mirrored about this object's origin and labels'
// left and right alignment swap, so an icon that stands before its label in English stands after it in
// Arabic, and a row of buttons runs from the right. Pictures and texts themselves are not flipped, and
// objects placed by a UIAnchor keep their place on the screen. Mirrors inside a mirrored group add
// nothing.
#include "engine/ui/UIWidget.h"

namespace eng {

class UIMirror : public UIComponent {
public:
    UIMirror() : UIComponent(UIKind::Mirror) {}
};

}  // namespace eng
