#pragma once
// A group of widgets: its alpha multiplies everything under it (fading a dialog in and out), and it can
// clip its children to a region, for drawing and for touches alike.
#include <glm/glm.hpp>

#include "engine/ui/UIWidget.h"

namespace eng {

class UIPanel : public UIComponent {
public:
    UIPanel() : UIComponent(UIKind::Panel) {}

    float alpha = 1.0f;  // 0..1, inherited by everything under the panel
    bool clip = false;   // draw and touch children only inside clipRegion
    glm::vec4 clipRegion{0.0f, 0.0f, 100.0f,
                         100.0f};  // centre x, centre y, width, height; own space, UI units
};

}  // namespace eng
