#pragma once
// The replay controls of the race screen: the results screen's "watch replay" button, shown when this
// race can be shown again, and the "Replay" badge over a race that is being shown again.
#include "engine/scene/Component.h"

class ReplayControls : public eng::Component {
public:
    eng::Handle<eng::GameObject> watchButton;  // on the results panel; calls watchReplayPressed
    eng::Handle<eng::GameObject> badge;        // "Replay", over the whole screen

    void start() override;
    void watchReplayPressed();
};
