#pragma once
// The speed dial's arc: a ring of segments around the speed figure, lit from the lower left up to the
// share of `maxSpeed` the race screen shows, turning hot near the top. The segments are made once when
// the race starts, as children of the dial's object; every frame the lit share follows the shown speed
// smoothly (the figure itself changes only a few times a second), so after a crash the arc runs down
// with the figure.
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace eng {
class UISprite;
}
class HUDManager;

class SpeedDial : public eng::Component {
public:
    int segments = 36;
    float startAngle = 225;  // degrees from the right, counter-clockwise: where the arc begins (speed 0)
    float sweep = 270;       // degrees clockwise to the arc's end (maxSpeed)
    float radius = 82;       // UI units from the dial's centre to the segments' middles
    glm::vec2 segmentSize{6, 15};  // UI units across and along the radius
    float maxSpeed = 360;          // speed units at the arc's end
    float hotFrom = 0.75f;         // share of the arc from which lit segments take `hotColor`
    float follow = 10;             // per second: how fast the arc closes on the shown speed
    int depth = 21;
    glm::vec4 litColor{1.0f, 0.77f, 0.0f, 1.0f};
    glm::vec4 hotColor{1.0f, 0.33f, 0.2f, 1.0f};
    glm::vec4 dimColor{1.0f, 1.0f, 1.0f, 0.14f};

    float shownShare = 0;  // 0..1 of the arc lit now

    // The lit share for a speed, 0 at standstill and 1 at maxSpeed and above.
    float shareFor(float speed) const;

    void start() override;
    void update() override;

private:
    std::vector<eng::Handle<eng::UISprite>> segments_;
    eng::Handle<HUDManager> hud_;
};
