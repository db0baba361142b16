#pragma once
// Depth-first searches inside one object's hierarchy (inactive objects included), for set-up code that
// must find one object's own parts (a car's wheels, a dialog's buttons) rather than any object of the scene
// with the same name.
#include <string_view>

#include "engine/scene/GameObject.h"

namespace eng {

GameObject* findNamedInside(Transform& root, std::string_view name);
GameObject* findTaggedInside(Transform& root, std::string_view tag);

// Sets `field` to the T on the object named `name` inside root, unless the scene data set it already.
template <class T>
void findInside(Handle<T>& field, Transform& root, std::string_view name) {
    if (field) return;
    if (GameObject* o = findNamedInside(root, name)) field = o->getComponent<T>();
}

}  // namespace eng
