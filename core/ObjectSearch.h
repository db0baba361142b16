#pragma once
// Depth-first searches inside one object's hierarchy (inactive objects included), for set-up code that
// must find a car's own parts rather than any object of the scene with the same name.
#include <string_view>

#include "engine/scene/GameObject.h"

eng::GameObject* findNamedInside(eng::Transform& root, std::string_view name);
eng::GameObject* findTaggedInside(eng::Transform& root, std::string_view tag);

// Sets `field` to the T on the object named `name` inside root, unless the scene data set it already.
template <class T>
void findInside(eng::Handle<T>& field, eng::Transform& root, std::string_view name) {
    if (field) return;
    if (eng::GameObject* o = findNamedInside(root, name)) field = o->getComponent<T>();
}
