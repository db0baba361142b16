#pragma once
// How often the window draws, decided after every frame. Drawing is most of what a frame costs, so
// nothing is drawn faster than it changes:
//   - the race, and anything moving or being touched: the display's rate (vsync), capped by the game's
//     target (Device::targetFrameRate, 60) and by the player's cap (Device::frameRateCap, the battery
//     saver's 30);
//   - a frozen world with nothing animating (the race paused, the results): `idleRate`;
//   - a scene whose ScenePace says it only moves slowly (the menus' turntable): its resting rate.
// "Animating" is a tween running (in a frozen world, one on real time: one on game time waits with the
// world), a sequence stepping every frame, an input event or a touch held, or a scene loaded; the full rate
// then holds for `settleSeconds` after the last of them. While a replay is shown the runner paces frames by
// their recorded times instead.
#include <string>

#include "engine/graphics/ScenePace.h"
#include "engine/scene/Handle.h"

namespace eng {

class World;

class FramePace {
public:
    int idleRate = 10;           // frames per second of a frozen world at rest
    double settleSeconds = 0.5;  // real seconds at the full rate after the last activity

    // Frames per second for the frame after this one (0: no cap, the display's rate); `now` in real
    // seconds.
    int rate(const World& world, double now);

    // The full rate now: the game's target under the player's cap (0: none).
    static int fullRate();

private:
    std::string scene_;
    Handle<ScenePace> pace_;  // found once per scene
    double lastActive_ = -1e9;
};

}  // namespace eng
