#pragma once
// A light: directional (the sun or moon: its object's forward is the way the light travels), point or
// spot (headlights, a light pool under a car). Disabling the component switches it off.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace eng {

ENG_ENUM(LightKind, Directional, Point, Spot)

class Light : public Component {
public:
    LightKind kind = LightKind::Point;
    glm::vec3 color{1.0f};  // sRGB
    float intensity = 1;
    float range = 10;      // world units
    float spotAngle = 30;  // full cone, degrees

    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng
