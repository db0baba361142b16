#pragma once
// Shows and hides the developers' frame-rate label with F3: hidden until the first press, then as
// chosen for the rest of the run.
#include "engine/scene/Component.h"

class FrameRateToggle : public eng::Component {
public:
    eng::Handle<eng::GameObject> label;  // the object carrying FrameRate (scene data)

    static inline bool shown = false;  // kept across scenes, so it stays on from race to race

    void start() override;
    void update() override;
};
