#pragma once
// How often a scene needs a new picture while nothing in it is happening: a menu whose only motion is a
// slow turntable draws at `restingRate`, and at the full rate again as soon as the player touches it or
// a dialog fades (engine/app/FramePace.h). One per scene at most; without one a scene draws at the full
// rate whenever its world is running.
#include "engine/scene/Component.h"

namespace eng {

class ScenePace : public Component {
public:
    int restingRate = 20;  // frames per second while nothing animates; 0 = the full rate
};

}  // namespace eng
