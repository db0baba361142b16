/*
 * Changes a toggle's value, notifies listeners only on a real change, and describes its data
 * fields.
 */
#include "engine/ui/UIToggle.h"

#include "engine/scene/GameObject.h"

namespace eng {

void UIToggle::setValue(bool v) {
    if (v == value) return;
    // Stored before the notifications, so handlers reading the value see the new one.
    value = v;
    ui::sendValueChanged(gameObject());
    ui::invoke(onValueChangedTargets, gameObject(), "onValueChanged");
}

ENG_COMPONENT(UIToggle) {
    t.field("value", &UIToggle::value);
    t.field("checkmark", &UIToggle::checkmark);
    t.field("onValueChanged", &UIToggle::onValueChangedTargets);
}

}  // namespace eng
