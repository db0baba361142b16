#include "race/RaceReplays.h"

#include "race/HUDManager.h"
#include "save/zuStorage.h"
#include "services/DesktopServices.h"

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
    // Whether the desktop's videos load decides whether a crash offers the continue.
    config.saveState = [](eng::World& world) {
        nlohmann::json state = nlohmann::json::object();
        if (DesktopServices* services = world.findComponent<DesktopServices>(true))
            state["videoFill"] = std::string(videoFillName(services->adNetwork().fill()));
        return state;
    };
    config.restoreState = [](eng::World& world, const nlohmann::json& state) {
        DesktopServices* services = world.findComponent<DesktopServices>(true);
        if (!services || !state.contains("videoFill")) return;
        if (auto fill = videoFillFromName(state["videoFill"].get<std::string>()))
            services->adNetwork().setFill(*fill);
    };
    return config;
}
