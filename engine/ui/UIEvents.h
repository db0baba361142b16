#pragma once
// UI events: delivering press, click, drag and value-changed to the components of an object, and the
// lists of {"target": object path, "operation": name} that buttons, sliders and toggles call in data.
#include <string>
#include <vector>

#include "engine/scene/Handle.h"

namespace eng {

class GameObject;

// One call of a data-bound event list: the operation of that name on the target's components.
struct UIEventTarget {
    Handle<GameObject> target;  // empty: the object that raised the event
    std::string operation;      // registered with t.operation(...) by one of the target's component types
};

namespace ui {

// Each goes to every active and enabled component of the object, in order. Safe to call from inside a
// handler (game controls forward presses to each other this way).
void sendPress(GameObject& object, bool down);
void sendClick(GameObject& object);
void sendDrag(GameObject& object, GameObject* under);
void sendValueChanged(GameObject& object);

// Calls each entry's operation on every component of its target that registered one by that name.
// A missing target or an unknown name is logged, never fatal. `source` raised the event (for the log
// and as the target of entries without one); `what` names the list ("onClick").
void invoke(const std::vector<UIEventTarget>& targets, GameObject& source, const char* what);

}  // namespace ui
}  // namespace eng
