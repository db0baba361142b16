#pragma once
// Speed lines: thin streaks that rush out from the road's vanishing point towards the screen's sides as
// the car nears its top speed, fading in from `fromSpeed`, denser and faster the faster it goes. They keep
// to the sides and the sky, away from the car and the road in front of it, and go out with the speed
// shown after a crash. Made once when the race starts, as children of this object (under the race
// screen's root); each frame moves them, without allocating.
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace eng {
class Camera;
class UIRoot;
class UISprite;
}  // namespace eng
class HUDManager;

class SpeedLines : public eng::Component {
public:
    int lines = 22;
    float fromSpeed = 170;     // speed units where the lines begin to show
    float topSpeed = 330;      // ... and are at their strongest
    float maxAlpha = 0.32f;    // of the strongest lines
    float rate = 1.6f;         // rushes per second at full strength
    float innerRadius = 0.5f;  // where a line starts and ends, as shares of the screen's half-diagonal
    float outerRadius = 1.05f;
    float length = 150;     // UI units at its longest
    float thickness = 3;    // UI units
    float clearBelow = 76;  // degrees either side of straight down kept clear (the car and the road)
    int depth = 4;          // under the controls and the displays

    float strength = 0;  // 0..1 now

    // The strength for a speed: 0 up to fromSpeed, 1 from topSpeed on.
    float strengthFor(float speed) const;

    void start() override;
    void update() override;

private:
    struct Line {
        eng::Handle<eng::UISprite> sprite;
        glm::vec2 direction{0.0f};
        float phase = 0, pace = 1;
    };
    std::vector<Line> lines_;
    eng::Handle<HUDManager> hud_;
    eng::Handle<eng::Camera> camera_;
    eng::Handle<eng::UIRoot> root_;  // the race screen's, for the screen's size
};
