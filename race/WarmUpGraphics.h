#pragma once
// Shows a list of heavy objects once beside the player's car when the race starts, one per frame, so
// that their first real appearance does not stutter.
#include <vector>

#include "engine/scene/Component.h"

class CarMover;

class WarmUpGraphics : public eng::Component {
public:
    std::vector<eng::Handle<eng::GameObject>> objects;  // scene data
    eng::Handle<CarMover> carMover;

    eng::Sequence warmUpGraphics();

    void start() override;
};
