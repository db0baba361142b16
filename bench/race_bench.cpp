// The race scenes headless for ten minutes of game time: time per frame and heap allocations per frame
// once warmed up. "practice" and "practice_desert" are each location's road without traffic (the car,
// camera, road, weather and thunder alone, run by the reduced controller); the two race scenes add
// their traffic and the race screen, which freezes the world once the car has crashed, so their
// figures depend on when that happens. Every allocation of the process is counted through a replaced
// global operator new. Run from a release build: build/<dir>/bench/race_bench [scene ...]
#include "bench/AllocationCounter.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/World.h"


namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60 * 10;       // ten seconds: past the top speed and the first thunder
constexpr int kMeasuredFrames = 60 * 60 * 10;  // ten minutes

struct Result {
    double meanUs = 0, p50Us = 0, p99Us = 0, maxUs = 0;
    uint64_t allocations = 0;
    int framesWithAllocations = 0;
};

Result run(const std::string& scene, bool drawing) {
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
        GameStateManager::gameState = GameState::MAIN_MENU;
        world.loadSceneNow(scene);
        for (int i = 0; i < kWarmUpFrames; ++i) world.frame(kFrame);

        std::vector<double> us(kMeasuredFrames);
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const uint64_t before = static_cast<uint64_t>(bench::allocations());
            const auto t0 = std::chrono::steady_clock::now();
            world.frame(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            const uint64_t made = static_cast<uint64_t>(bench::allocations()) - before;
            r.allocations += made;
            r.framesWithAllocations += made > 0;
            us[static_cast<size_t>(i)] = std::chrono::duration<double, std::micro>(t1 - t0).count();
        }
        double sum = 0;
        for (double v : us) sum += v;
        r.meanUs = sum / kMeasuredFrames;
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

int main(int argc, char** argv) {
    // The sound manager reads the saved volumes: a throw-away store, as a first start would have.
    const auto prefs = std::filesystem::temp_directory_path() / "race_bench_prefs.json";
    auto store = std::make_unique<eng::PreferenceStore>(prefs);
    eng::PreferenceStore::setCurrent(store.get());
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) scenes.emplace_back(argv[i]);
    if (scenes.empty()) scenes = {"practice", "practice_desert", "lvl_son2", "lvl_son3"};
    std::printf("%-16s %-22s %9s %9s %9s %9s %12s %14s\n", "scene", "mode", "mean us", "p50 us", "p99 us", "max us",
                "allocations", "frames w/ alloc");
    for (const std::string& scene : scenes) {
        for (bool drawing : {false, true}) {
            Result r;
            try {
                r = run(scene, drawing);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", scene.c_str(), e.what());
                return 2;
            }
            std::printf("%-16s %-22s %9.2f %9.2f %9.2f %9.1f %12llu %14d\n", scene.c_str(),
                        drawing ? "logic + null renderer" : "logic only", r.meanUs, r.p50Us, r.p99Us, r.maxUs,
                        static_cast<unsigned long long>(r.allocations), r.framesWithAllocations);
        }
    }
    std::printf("(%d frames of 1/60 s measured after %d warm-up frames; goal: under 20 us and 0 allocations)\n",
                kMeasuredFrames, kWarmUpFrames);
    eng::PreferenceStore::setCurrent(nullptr);
    store.reset();
    std::error_code ec;
    std::filesystem::remove(prefs, ec);
    return 0;
}
