#pragma once
// The line that tells the player their progress could not be saved (a full or failing disk): the model
// "ui/save_failed_notice", put into the world when a save fails. It stays for `seconds` of real time (the
// race may be frozen), fades out over the last half second and removes itself; it survives a scene
// change in between.
#include "engine/scene/Component.h"

namespace eng {
class World;
}

class SaveFailedNotice : public eng::Component {
public:
    float seconds = 4.0f;  // how long it shows, real seconds
    float shown = 0;       // run-time: real seconds shown so far

    // Puts the notice into the world (once at a time); a missing model is logged.
    static void show(eng::World& world);

    void update() override;
};
