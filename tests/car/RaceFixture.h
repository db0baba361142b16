#pragma once
// A race world for the tests of the car, the road and the race controller: a small scene around the
// real player's car "cars/car0" (camera, lanes, game state; optionally the reduced race controller),
// stepped at 60 frames per second. Class-wide game state is put back to its program-start values first.
#include <cmath>
#include <string>
#include <vector>

#include "car/CameraShakerMover.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "support/TempAssets.h"

namespace race_test {

constexpr double kFrame = 1.0 / 60.0;

inline void resetGameState() {
    GameStateManager::gameState = GameState::MAIN_MENU;
    GameStateManager::gameMode = GameMode::SPRINT;
    GameStateManager::difficultyMode = DifficultyMode::TEK_YON;
    GameStateManager::selectedLevel = Level::SUBURB;
    GameStateManager::selectedCarNo = 0;
    GameStateManager::controllerMode = ControllerMode::ANALOG;
    GameStateManager::accelerationMode = AccelerationMode::MANUAL;
    GameStateManager::carState = CarState::BLINKING;
    GameStateManager::carHitState = CarHitState::NONE;
    GameStateManager::timesBrakePressed = 0;
    GameStateManager::timesCrashed = 0;
    GameStateManager::crashedOnce = false;
    Globals::selectedCar = 0;
    Globals::reachedMaxSpeed = false;
    Globals::accelerating = false;
    Globals::trafficWarmedUp = false;
    eng::Random::seedAll(1);
}

struct SceneOptions {
    bool controller = true;    // HUDManagerNoUI: the race runs from the first frame
    std::string extraObjects;  // more scene objects, JSON, each followed by a comma
};

inline std::string raceScene(const SceneOptions& o = {}) {
    std::string s = R"({"objects": [
        {"name": "GameStateManager", "components": [{"type": "GameStateManager",
            "chasisTextures": ["textures/cars/livery0_chasis.png", "textures/cars/livery1_chasis.png",
                               "textures/cars/livery2_chasis.png", "textures/cars/livery3_chasis.png",
                               "textures/cars/livery4_chasis.png"],
            "wingTextures": ["textures/cars/livery0_fwing.png", "textures/cars/livery1_fwing.png",
                             "textures/cars/livery2_fwing.png", "textures/cars/livery3_fwing.png",
                             "textures/cars/livery4_fwing.png"]}]},)";
    if (o.controller) s += R"({"name": "HUDManagerNoUI", "components": [{"type": "HUDManagerNoUI"}]},)";
    s += o.extraObjects;
    s += R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 42, -205],
             "components": [{"type": "CameraShakerMover"}]},
            {"name": "RandomCarSpawner", "components": [{"type": "RandomCarSpawner", "lanes": [-30, -10, 10, 30]}]}
        ]})";
    return s;
}

class RaceWorld {
public:
    explicit RaceWorld(const SceneOptions& options = {}) : RaceWorld(raceScene(options)) {}
    explicit RaceWorld(const std::string& sceneText) {
        resetGameState();
        assets.write("scenes/race_test", sceneText);
        world.loadSceneNow("race_test");
    }

    CarMover& car() const { return *world.findWithTag("body")->getComponent<CarMover>(); }
    CameraShakerMover& camera() const {
        return *world.findWithTag("MainCamera")->getComponent<CameraShakerMover>();
    }
    eng::Transform& body() const { return car().transform(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }
    void key(eng::Key k, bool down) {
        eng::InputEvent e{down ? eng::InputEvent::Type::KeyDown : eng::InputEvent::Type::KeyUp};
        e.key = k;
        world.input().push(e);
    }
    // A key pressed and released across one frame.
    void tap(eng::Key k) {
        key(k, true);
        frames(1);
        key(k, false);
    }

    testing_support::TempAssets assets;
    mutable eng::World world;
};

}  // namespace race_test
