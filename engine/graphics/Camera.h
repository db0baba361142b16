#pragma once
// The camera the world is drawn from: its object's position and rotation (looking along local +Z).
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace eng {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees, on screens 16:9 and wider (see verticalFieldOfView)
    float nearPlane = 0.3f;  // world units
    float farPlane = 1000;   // world units

    CameraParams params() const;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng
