#pragma once
// A race world for the traffic and contact tests: the real player's car "cars/car0" (its contacts with
// the traffic on only when asked: box volume, CarCollisionDetector, CarCrashedMover), the chase camera, the
// race sound manager and a spawner whose pool is made of the given templates, stepped at 60 frames per
// second. Optionally the reduced race controller. Class-wide game state is put back to its program-start
// values first.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "car/CarCollisionDetector.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/base/Random.h"
#include "engine/scene/Assets.h"
#include "engine/scene/World.h"
#include "support/TempAssets.h"
#include "traffic/RandomCarSpawner.h"
#include "traffic/TrafficMover.h"

namespace traffic_test {

constexpr double kFrame = 1.0 / 60.0;

inline nlohmann::json readAsset(const std::string& resourcePath) {
    auto file = eng::Assets::find(resourcePath, {".json"});
    std::ifstream in(*file);
    return nlohmann::json::parse(in);
}

// Depth first, the first object entry whose "name" (or "tag") is `key`.
inline nlohmann::json* findEntry(nlohmann::json& o, const std::string& field, const std::string& key) {
    if (o.value(field, std::string()) == key) return &o;
    if (o.contains("children"))
        for (auto& c : o["children"])
            if (auto* f = findEntry(c, field, key)) return f;
    return nullptr;
}

inline bool hasComponent(const nlohmann::json& o, const std::string& type) {
    if (o.contains("components"))
        for (const auto& c : o["components"])
            if (c.value("type", std::string()) == type) return true;
    return false;
}

// The player's car with what its contacts with traffic need, as the car model is to carry it.
inline nlohmann::json carWithContactKit() {
    nlohmann::json car = readAsset("cars/car0");
    nlohmann::json& body = *findEntry(car["object"], "tag", "body");
    auto& comps = body["components"];
    if (!hasComponent(body, "BoxTrigger"))
        comps.push_back({{"type", "BoxTrigger"},
                         {"center", {0, 3, -0.2}},
                         {"size", {12.4, 6, 34.8}},
                         {"layer", RandomCarSpawner::kPlayerLayer},
                         {"mask", RandomCarSpawner::kTrafficLayer}});
    if (!hasComponent(body, "CarCollisionDetector"))
        comps.push_back({{"type", "CarCollisionDetector"}, {"explosion", "effects/crash_explosion"}});
    if (!hasComponent(body, "CarCrashedMover"))
        comps.push_back({{"type", "CarCrashedMover"}, {"enabled", false}});
    return car;
}

inline void resetGameState() {
    GameStateManager::gameState = GameState::MAIN_MENU;
    GameStateManager::carState = CarState::BLINKING;
    GameStateManager::carHitState = CarHitState::NONE;
    GameStateManager::controllerMode = ControllerMode::ANALOG;
    GameStateManager::accelerationMode = AccelerationMode::MANUAL;
    GameStateManager::timesCrashed = 0;
    GameStateManager::crashedOnce = false;
    Globals::reachedMaxSpeed = false;
    Globals::trafficWarmedUp = false;
    eng::Random::seedAll(1);
}

struct Options {
    std::vector<std::string> templates{"traffic/saloon_blue"};
    bool controller = false;   // HUDManagerNoUI: RUNNING from the first frame
    bool contacts = false;     // the player's car meets the traffic (else it drives through it)
    std::string extraObjects;  // more scene objects, JSON, each followed by a comma
};

class TrafficWorld {
public:
    explicit TrafficWorld(const Options& o = {}) {
        resetGameState();
        if (o.contacts) assets.write("cars/car0", carWithContactKit().dump());
        nlohmann::json templates = o.templates;
        std::string s = R"({"objects": [
            {"name": "GameStateManager", "components": [{"type": "GameStateManager",
                "chasisTextures": ["textures/cars/livery0_chasis.png"], "wingTextures": ["textures/cars/livery0_fwing.png"]}]},)";
        if (o.controller) s += R"({"name": "HUDManagerNoUI", "components": [{"type": "HUDManagerNoUI"}]},)";
        s += o.extraObjects;
        s += R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 42, -205], "rotation": [6, 0, 0],
                 "components": [{"type": "Camera", "fieldOfView": 15, "nearPlane": 2, "farPlane": 1400},
                                {"type": "CameraShakerMover"}]},
                {"name": "SoundManager", "prefab": "audio/race_sound_manager"},
                {"name": "RandomCarSpawner", "components": [{"type": "RandomCarSpawner",
                    "lanes": [-30, -10, 10, 30], "traffics": )" +
             templates.dump() + "}]}]}";
        assets.write("scenes/traffic_test", s);
        world.loadSceneNow("traffic_test");
        frames(2);  // everything started, the pool made and parked
        if (!o.contacts)
            if (auto* detector = world.findComponent<CarCollisionDetector>()) detector->setEnabled(false);
    }

    CarMover& car() const { return *world.findWithTag("body")->getComponent<CarMover>(); }
    RandomCarSpawner& spawner() const { return *world.findComponent<RandomCarSpawner>(); }
    SoundManager& sound() const { return *world.findComponent<SoundManager>(); }
    // Overtakes heard so far: every reported pass plays the pass sound once.
    uint32_t passesHeard() const { return sound().audioTrafficPass->oneShotsPlayed(); }
    // Pool car i (template i), wherever it is.
    TrafficMover& pool(size_t i) const {
        if (pool_.empty())
            world.forEachComponent(
                eng::TypeRegistry::instance().infoFor<TrafficMover>(),
                [&](eng::Component& c) { pool_.push_back(static_cast<TrafficMover*>(&c)); });
        return *pool_.at(i);
    }
    // Puts pool car i on the road at a given place and speed, as the spawner does.
    TrafficMover& place(size_t i, int lane, float z, float speed) {
        TrafficMover& tm = pool(i);
        spawner().SpawnCar(tm, lane, speed, 500);
        tm.setPosZ(z);
        tm.setInitSpeed(speed);
        return tm;
    }
    // The player's car held at a speed: the top-speed latch stops its acceleration.
    void holdPlayerSpeed(float speed) {
        Globals::reachedMaxSpeed = true;
        car().curSpeed = speed;
    }
    void movePlayerTo(float x, float z) {
        glm::vec3 p = car().transform().position();
        car().transform().setPosition({x, p.y, z});
    }

    // A key pressed and released across one frame.
    void tapKey(eng::Key k) {
        eng::InputEvent down{eng::InputEvent::Type::KeyDown};
        down.key = k;
        world.input().push(down);
        frames(1);
        eng::InputEvent up{eng::InputEvent::Type::KeyUp};
        up.key = k;
        world.input().push(up);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
    // Frames until pred holds or `limit` seconds passed; the game time it held at, or -1.
    template <class P>
    double until(P pred, double limit) {
        const double end = world.time().time + limit;
        while (world.time().time < end) {
            world.frame(kFrame);
            if (pred()) return world.time().time;
        }
        return -1;
    }

    testing_support::TempAssets assets;
    mutable eng::World world;

private:
    mutable std::vector<TrafficMover*> pool_;
};

}  // namespace traffic_test
