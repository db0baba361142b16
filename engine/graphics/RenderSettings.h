#pragma once
// The look of a scene: sky colour, ambient light and distance fog. One per scene.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace eng {

class RenderSettings : public Component {
public:
    glm::vec3 skyColor{0.5f, 0.7f, 0.9f};
    glm::vec3 ambientColor{0.35f, 0.38f, 0.45f};
    bool fog = true;
    glm::vec3 fogColor{0.6f, 0.7f, 0.8f};
    float fogStart = 50;     // world units
    float fogEnd = 300;      // world units
    float glowScale = 1;     // lamps' halos: size over their own (larger at night)
    float glowStrength = 1;  // ... and brightness (lower by day)
    float wetness = 0;       // 0..1: a wet road's sheen (rain)

    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng
