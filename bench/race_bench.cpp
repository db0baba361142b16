// The race scenes headless for ten minutes of game time, raced: the scripted player of bench/RacePilot.h
// changes lanes, fires rockets and flashes the car ahead, with the player's contacts off so the race
// never ends (it drives through the cars it would have hit). Prints the time per frame and the heap
// allocations per frame once warmed up, for the logic alone (what a headless run costs) and with the
// drawing preparation into the null renderer (the graphics system's walk and the UI's, as in a window
// without the GL work). "practice" and "practice_desert" are each location's road without traffic (the
// car, camera, road, weather and thunder alone, run by the reduced controller); "lvl_son2" and
// "lvl_son3" are the race scenes with their traffic and the race screen. Every allocation of the process
// is counted through a replaced global operator new.
// Run from a release build: build/<dir>/bench/race_bench [--headless | --drawing] [scene ...]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include "bench/AllocationCounter.h"
#include "bench/RacePilot.h"

#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "engine/ui/UISystem.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60 * 10;         // ten seconds: past the top speed and the first thunder
constexpr int kMeasuredFrames = 60 * 60 * 10;  // ten minutes

struct Result {
    double meanUs = 0, p50Us = 0, p99Us = 0, maxUs = 0;
    double totalSeconds = 0;  // all the measured frames
    uint64_t allocations = 0;
    int framesWithAllocations = 0;
};

// As the game program sets a run up: headless, the graphics system takes the components but draws
// nothing and the UI lays out and takes events without a renderer; drawing, both submit to the null
// renderer, so the figures are the window's minus the GL work.
Result run(const std::string& scene, bool drawing) {
    eng::NullRenderer renderer;
    eng::GraphicsSystem graphics(renderer);
    graphics.setDrawing(drawing);
    Result r;
    {
        eng::World world;
        world.addSystem(&graphics);
        eng::UISystem ui(world);
        if (drawing) ui.setRenderer(&renderer, &graphics.textures());
        eng::installAudio(world, true);
        eng::Random::seedAll(1);
        Globals::reachedMaxSpeed = false;
        GameStateManager::gameState = GameState::MAIN_MENU;
        world.loadSceneNow(scene);
        bench::RacePilot pilot(world);
        long long frame = 0;
        for (int i = 0; i < kWarmUpFrames; ++i) {
            pilot.step(frame++);
            world.frame(kFrame);
        }

        std::vector<double> us(kMeasuredFrames);
        for (int i = 0; i < kMeasuredFrames; ++i) {
            pilot.step(frame++);
            const uint64_t before = static_cast<uint64_t>(bench::allocations());
            bench::traceAllocations(true);
            const auto t0 = std::chrono::steady_clock::now();
            world.frame(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            bench::traceAllocations(false);
            const uint64_t made = static_cast<uint64_t>(bench::allocations()) - before;
            r.allocations += made;
            r.framesWithAllocations += made > 0;
            us[static_cast<size_t>(i)] = std::chrono::duration<double, std::micro>(t1 - t0).count();
        }
        double sum = 0;
        for (double v : us) sum += v;
        r.meanUs = sum / kMeasuredFrames;
        r.totalSeconds = sum / 1e6;
        std::sort(us.begin(), us.end());
        r.p50Us = us[us.size() / 2];
        r.p99Us = us[us.size() * 99 / 100];
        r.maxUs = us.back();
        world.removeSystem(&graphics);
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
    std::vector<bool> modes = {false, true};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            modes = {false};  // one mode alone, for profiling it
        } else if (arg == "--drawing") {
            modes = {true};
        } else {
            scenes.push_back(arg);
        }
    }
    if (scenes.empty()) scenes = {"practice", "practice_desert", "lvl_son2", "lvl_son3"};
    std::printf("%-16s %-16s %9s %9s %9s %9s %8s %12s %14s\n", "scene", "mode", "mean us", "p50 us", "p99 us",
                "max us", "total s", "allocations", "frames w/ alloc");
    for (const std::string& scene : scenes) {
        for (bool drawing : modes) {
            Result r;
            try {
                r = run(scene, drawing);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", scene.c_str(), e.what());
                return 2;
            }
            std::printf("%-16s %-16s %9.2f %9.2f %9.2f %9.1f %8.3f %12llu %14d\n", scene.c_str(),
                        drawing ? "logic + drawing" : "headless", r.meanUs, r.p50Us, r.p99Us, r.maxUs,
                        r.totalSeconds, static_cast<unsigned long long>(r.allocations),
                        r.framesWithAllocations);
        }
    }
    std::printf(
        "(%d frames of 1/60 s raced by the scripted player, measured after %d warm-up frames. headless: the\n"
        " game program's headless run, the simulation with the UI's layout; logic + drawing: with the "
        "graphics\n"
        " system's and the UI's submissions to the null renderer. Goals: headless median <= 10 us, p99 <= 25 "
        "us,\n"
        " ten minutes in < 0.5 s; drawing preparation at most twice the logic; 0 allocations.)\n",
        kMeasuredFrames, kWarmUpFrames);
    eng::PreferenceStore::setCurrent(nullptr);
    store.reset();
    std::error_code ec;
    std::filesystem::remove(prefs, ec);
    return 0;
}
