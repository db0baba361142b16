#pragma once
// A soft dark ellipse on the ground under its object (cars' shadows).
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace eng {

class BlobShadowRenderer : public Component {
public:
    glm::vec2 size{10, 30};  // full width (X) and length (Z), world units
    float opacity = 0.6f;    // 0..1
    float groundY = 0.05f;   // world height it is drawn at

    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng
