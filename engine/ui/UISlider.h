#pragma once
// A value from 0 to 1 set by dragging along the widget on its object (the slider's track). The
// foreground sprite is filled to the value and the thumb (a child of the slider) sits at the value's
// point along the track. A change of value goes to the components of the slider's object
// (onValueChanged) and to the operations of its `onValueChanged` list.
#include <vector>

#include "engine/ui/UIEvents.h"
#include "engine/ui/UIWidget.h"

namespace eng {

class UISprite;

class UISlider : public UIComponent {
public:
    UISlider() : UIComponent(UIKind::Slider) {}

    float value = 1.0f;           // 0..1
    Handle<UISprite> foreground;  // filled to the value (its fillAmount); optional
    Handle<GameObject> thumb;     // a child moved along the track; optional
    bool vertical = false;        // the track runs bottom (0) to top (1)
    int steps = 0;                // > 1: the value snaps to that many evenly spaced stops
    std::vector<UIEventTarget> onValueChangedTargets;  // data "onValueChanged"

    // Clamps (and snaps); when the value changes, tells the object's components and the list.
    void setValue(float v);

private:
    friend class UISystem;
    // The value at a point of the root's space (the touch), from the track's last layout.
    void dragTo(glm::vec2 uiPoint);
    // During the UI pass, before the children are laid out.
    void syncVisuals();
    float snapped(float v) const;
    UIWidget* track();  // the widget on this object, found once

    Handle<UIWidget> track_;
};

}  // namespace eng
