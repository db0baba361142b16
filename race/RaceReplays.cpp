#include "race/RaceReplays.h"

#include "race/HUDManager.h"
#include "save/zuStorage.h"

eng::ReplayConfig raceReplayConfig(std::string version) {
    eng::ReplayConfig config;
    config.version = std::move(version);
    // The two locations' race scenes; the practice roads have no race to keep.
    config.isRace = [](const std::string& scene) { return scene == "lvl_son2" || scene == "lvl_son3"; };
    config.score = [] { return static_cast<double>(HUDManager::curScore); };
    config.keepLive = {"SoundManager", "FrameRateToggle", "ComfortOptions"};
    // The storage units hold what they read from the store; a replay's scratch store (and the player's,
    // after it) must be read afresh.
    config.storeReplaced = [] { zuStorage::reset(); };
    return config;
}
