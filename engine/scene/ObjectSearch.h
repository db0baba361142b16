#pragma once
// Depth-first searches inside one object's hierarchy (inactive objects included), for set-up code that
// must find a car's own parts rather than any object of the scene with the same name.
#include <string_view>

#include "engine/scene/GameObject.h"

eng::GameObject* findNamedInside(eng::Transform& root, std::string_view name);
eng::GameObject* findTaggedInside(eng::Transform& root, std::string_view tag);
