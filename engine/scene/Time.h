#pragma once
// The clocks of one world. Only the runner advances them; nothing in the engine reads the wall clock
// elsewhere, so headless runs and tests drive exact steps.
#include <cstdint>

namespace eng {

struct Time {
    double time = 0;               // game seconds, scaled by timeScale (the fixed clock inside a fixed step)
    float deltaTime = 0;           // scaled seconds of this frame (fixedDeltaTime inside a fixed step)
    double realTime = 0;           // real seconds since start, not scaled
    float unscaledDeltaTime = 0;   // real seconds of this frame
    float fixedDeltaTime = 0.02f;  // length of one fixed step, game seconds
    double fixedTime = 0;          // game seconds at the start of the current or last fixed step
    float timeScale = 1;           // 0 and up; the game uses 1 and 1e-8
    uint64_t frameCount = 0;       // frames begun so far
    bool inFixedStep = false;
};

}  // namespace eng
