#pragma once
// The game's side of the race replays (engine/app/ReplaySession.h): which scenes are races, the score by
// which the best replay is kept, what a replay leaves as the viewer has it (volumes, the frame-rate
// label, the comfort settings), how the save layer follows the preference store a replay swaps in, and
// the desktop video fill the race started with (it decides whether a crash offers the continue).
#include <string>

#include "engine/app/ReplaySession.h"

eng::ReplayConfig raceReplayConfig(std::string version);
