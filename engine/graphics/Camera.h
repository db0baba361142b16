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
    // Moves the picture on screen without moving or turning the camera, in halves of the screen's width
    // and height (a shake of the picture; 0: none). Set from code each frame, not scene data.
    glm::vec2 viewShift{0.0f};

    CameraParams params() const;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng
