// Traffic at its busiest, headless, for ten minutes of game time: the player's car at top speed through
// four traffic cars at a time (the suburb's nine templates; the player's contacts are off, so it never
// crashes), one of them asked to make way twice a second, so lane changes never stop. Prints the time per
// frame and the heap allocations per frame after warm-up, beside the same scene without traffic, so the
// difference is the traffic's share. Every allocation of the process is counted through a replaced global
// operator new. Run from a release build: build/<dir>/bench/traffic_bench
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>
#include "bench/AllocationCounter.h"

#include "car/CarCollisionDetector.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/base/Random.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "traffic/RandomCarSpawner.h"
#include "traffic/TrafficMover.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60 * 45;         // past the top speed and the fourth car at 40 s
constexpr int kMeasuredFrames = 60 * 60 * 10;  // ten minutes
constexpr int kFlashEvery = 30;                // frames: a car is asked to make way twice a second

const char* const kTemplates = R"(["traffic/saloon_blue", "traffic/saloon_silver", "traffic/taxi",
    "traffic/hatchback", "traffic/van", "traffic/pickup", "traffic/bus", "traffic/sports", "traffic/ambulance"])";

std::string sceneText(bool traffic) {
    return std::string(R"({"objects": [
        {"name": "GameStateManager", "components": [{"type": "GameStateManager",
            "chasisTextures": ["textures/cars/livery0_chasis.png"], "wingTextures": ["textures/cars/livery0_fwing.png"]}]},
        {"name": "HUDManagerNoUI", "components": [{"type": "HUDManagerNoUI"}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 42, -205], "rotation": [6, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 15, "nearPlane": 2, "farPlane": 1400},
                        {"type": "CameraShakerMover"}]},
        {"name": "SoundManager", "prefab": "audio/race_sound_manager"},
        {"name": "RandomCarSpawner", "components": [{"type": "RandomCarSpawner", "lanes": [-30, -10, 10, 30])") +
           (traffic ? std::string(R"(, "traffics": )") + kTemplates : std::string()) + "}]}]}";
}

struct Result {
    double meanUs = 0, p50Us = 0, p99Us = 0, maxUs = 0;
    uint64_t allocations = 0;
    int framesWithAllocations = 0;
    double meanActive = 0;     // cars on the road
    double meanSwitching = 0;  // cars in the middle of a lane change
};

// Asks the first car on the road that is not already changing lanes to make way, as a flash would.
void flashSomeone(RandomCarSpawner& spawner) {
    for (const auto& h : spawner.activeTrafficList)
        if (TrafficMover* tm = h.get(); tm && !tm->getLaneSwitched() && !tm->canSwitchLane) {
            tm->increaseSwitchLaneSpeed();
            tm->setCanSwitchLane(0);
            return;
        }
}

Result run(const std::string& scene, bool traffic, bool drawing) {
    eng::NullRenderer renderer;
    std::unique_ptr<eng::GraphicsSystem> graphics;
    if (drawing) graphics = std::make_unique<eng::GraphicsSystem>(renderer);
    Result r;
    {
        eng::World world;
        if (graphics) world.addSystem(graphics.get());
        eng::installAudio(world, true);
        eng::Random::seedAll(1);
        Globals::reachedMaxSpeed = false;
        Globals::trafficWarmedUp = false;
        GameStateManager::gameState = GameState::MAIN_MENU;
        world.loadSceneNow(scene);
        RandomCarSpawner* spawner = world.findComponent<RandomCarSpawner>();
        world.frame(kFrame);
        // The player drives through the traffic: a crash would end the driving, and with it the busy road.
        if (auto* detector = world.findComponent<CarCollisionDetector>()) detector->setEnabled(false);
        for (int i = 1; i < kWarmUpFrames; ++i) {
            world.frame(kFrame);
            if (traffic && i % kFlashEvery == 0) flashSomeone(*spawner);
        }

        std::vector<double> us(kMeasuredFrames);
        long long activeSum = 0, switchingSum = 0;
        for (int i = 0; i < kMeasuredFrames; ++i) {
            if (traffic && i % kFlashEvery == 0) flashSomeone(*spawner);
            const uint64_t before = static_cast<uint64_t>(bench::allocations());
            const auto t0 = std::chrono::steady_clock::now();
            world.frame(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            const uint64_t made = static_cast<uint64_t>(bench::allocations()) - before;
            r.allocations += made;
            r.framesWithAllocations += made > 0;
            us[static_cast<size_t>(i)] = std::chrono::duration<double, std::micro>(t1 - t0).count();
            activeSum += spawner->activeCount();
            for (const auto& h : spawner->activeTrafficList)
                if (TrafficMover* tm = h.get(); tm && tm->getLaneSwitched()) ++switchingSum;
        }
        double sum = 0;
        for (double v : us) sum += v;
        r.meanUs = sum / kMeasuredFrames;
        r.meanActive = static_cast<double>(activeSum) / kMeasuredFrames;
        r.meanSwitching = static_cast<double>(switchingSum) / kMeasuredFrames;
        std::sort(us.begin(), us.end());
        r.p50Us = us[us.size() / 2];
        r.p99Us = us[us.size() * 99 / 100];
        r.maxUs = us.back();
        world.removeSystem(graphics.get());
    }
    eng::shutdownAudio();
    return r;
}

}  // namespace

int main() {
    // The sound manager reads the saved volumes: a throw-away store, as a first start would have.
    const auto dir =
        std::filesystem::temp_directory_path() / ("traffic_bench_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir / "scenes");
    auto store = std::make_unique<eng::PreferenceStore>(dir / "prefs.json");
    eng::PreferenceStore::setCurrent(store.get());
    std::ofstream(dir / "scenes" / "bench_traffic.json") << sceneText(true);
    std::ofstream(dir / "scenes" / "bench_no_traffic.json") << sceneText(false);
    auto roots = eng::Assets::roots();
    roots.insert(roots.begin(), dir);
    eng::Assets::setRoots(roots);
    eng::SceneLoader::clearCache();

    std::printf("%-8s %-22s %9s %9s %9s %9s %7s %9s %12s %15s\n", "traffic", "mode", "mean us", "p50 us",
                "p99 us", "max us", "active", "changing", "allocations", "frames w/ alloc");
    int code = 0;
    for (bool drawing : {false, true})
        for (bool traffic : {false, true}) {
            Result r;
            try {
                r = run(traffic ? "bench_traffic" : "bench_no_traffic", traffic, drawing);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                code = 2;
                break;
            }
            std::printf("%-8s %-22s %9.2f %9.2f %9.2f %9.1f %7.2f %9.2f %12llu %15d\n",
                        traffic ? "busy" : "none", drawing ? "logic + null renderer" : "logic only", r.meanUs,
                        r.p50Us, r.p99Us, r.maxUs, r.meanActive, r.meanSwitching,
                        static_cast<unsigned long long>(r.allocations), r.framesWithAllocations);
        }
    std::printf(
        "(%d frames of 1/60 s measured after %d warm-up frames; a car asked to make way every %d frames; "
        "goal: the traffic's share under 20 us and 0 allocations per frame)\n",
        kMeasuredFrames, kWarmUpFrames, kFlashEvery);
    eng::PreferenceStore::setCurrent(nullptr);
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return code;
}
