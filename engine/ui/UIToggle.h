#pragma once
// An on/off switch: a click flips its value; the checkmark widget shows while the value is on. A change
// goes to the components of the toggle's object (onValueChanged) and to its `onValueChanged` list.
#include <vector>

#include "engine/ui/UIEvents.h"
#include "engine/ui/UIWidget.h"

namespace eng {

class UIToggle : public UIComponent {
public:
    UIToggle() : UIComponent(UIKind::Toggle) {}

    bool value = false;
    Handle<UIWidget> checkmark;                        // its alpha is 1 while on and 0 while off; optional
    std::vector<UIEventTarget> onValueChangedTargets;  // data "onValueChanged"

    // When the value changes, tells the object's components and the list.
    void setValue(bool v);
    void onClick() override { setValue(!value); }

private:
    friend class UISystem;
    void syncVisuals() {
        if (UIWidget* c = checkmark.get()) c->alpha = value ? 1.0f : 0.0f;
    }
};

}  // namespace eng
