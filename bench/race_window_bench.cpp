// The real race in a window, as the player gets it: both race scenes (the suburb in the rain, the desert
// at night) with their traffic, the race screen and the weather, driven by the scripted player of
// bench/RacePilot.h (lane changes, rockets, flashes; contacts off so the race never ends), drawn at
// 1280x720 with vsync and the frame cap off. The world steps 1/60 s a frame, so every run plays the same
// race whatever the machine's speed. Prints per scene the median, p99 and max frame time and where the
// time goes:
//   simulation   the world's frame up to drawing (fixed steps, triggers, updates, sequences, tweens)
//   preparation  particles, the graphics system's walk of the scene and the UI's, up to the submissions
//   submission   the renderer's end of frame (sorting, uploads, GL calls) and the swap, which waits for
//                the rasterizer
// plus draw calls, meshes submitted and culled per frame, the software rasterizer's thread count
// (LP_NUM_THREADS) and the process's peak memory. Needs a display (Xvfb on a server):
//
// Under valgrind --tool=callgrind (repeatable counts whatever the machine's load) each scene's measured
// frames are dumped on their own.
//
//   LP_NUM_THREADS=4 taskset -c 0-4 build/release/bench/race_window_bench [--frames N] [--warmup N]
//                    [--drawn-warmup N] [--width W --height H] [--capture FILE.png] [scene ...]
// (--warmup frames play first, the last --drawn-warmup of them drawn; defaults 1200, 300 and 30.)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>  // counts of the measured frames alone when run under callgrind
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include "bench/RacePilot.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/base/Random.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "engine/ui/UISystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// Marks a moment of the frame: added to the world around the graphics and UI systems, so its calls
// fall between theirs.
struct Probe final : eng::WorldSystem {
    Clock::time_point afterUpdateAt, renderAt;
    void afterUpdate(eng::World&) override { afterUpdateAt = Clock::now(); }
    void render(eng::World&) override { renderAt = Clock::now(); }
};

struct Figures {
    std::vector<double> frameMs;
    double simMs = 0, prepMs = 0, submitMs = 0;  // sums
    double cpuMs = 0;      // CPU time of every thread (the rasterizer's too), which unlike wall time does not
                           // depend on what else the machine runs
    double mainCpuMs = 0;  // of it, the game's own thread (the game, the driver's vertex work and binning)
    double drawCalls = 0, meshes = 0, culled = 0, triangles = 0;
};

double cpuMs(int who) {
    rusage ru{};
    getrusage(who, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

Figures run(eng::Window& window, eng::GlRenderer& renderer, const std::string& scene, int warmup,
            int drawnWarmup, int frames, const std::string& capture) {
    Figures f;
    {
        eng::World world;
        // Systems in this order: the probe's afterUpdate runs before the particles step, its render before
        // the graphics system's; the second probe's render after the UI's.
        Probe before, after;
        world.addSystem(&before);
        eng::GraphicsSystem graphics(renderer);
        world.addSystem(&graphics);
        auto ui = std::make_unique<eng::UISystem>(world);
        ui->setRenderer(&renderer, &graphics.textures());
        world.addSystem(&after);
        eng::installAudio(world, true);
        const glm::ivec2 px = window.drawableSize();
        world.input().setScreen(px.x, px.y, 0);

        eng::Random::shared().seed(1);
        Globals::reachedMaxSpeed = false;
        Globals::trafficWarmedUp = false;
        GameStateManager::gameState = GameState::MAIN_MENU;
        world.loadSceneNow(scene);
        bench::RacePilot pilot(world);
        constexpr double kFrame = 1.0 / 60.0;
        f.frameMs.reserve(static_cast<size_t>(frames));
        // The warm-up plays undrawn but for its last half second (shaders and first uploads), which keeps a
        // run short and lets callgrind count the measured frames alone.
        const int drawFrom = std::max(0, warmup - drawnWarmup);
        graphics.setDrawing(drawFrom == 0);
        if (drawFrom > 0) ui->setRenderer(nullptr);
        double cpuStart = 0, mainCpuStart = 0;
        for (long long i = 0; i < warmup + frames; ++i) {
            if (i == drawFrom && drawFrom > 0) {
                graphics.setDrawing(true);
                ui->setRenderer(&renderer, &graphics.textures());
            }
            if (i == warmup) {
                cpuStart = cpuMs(RUSAGE_SELF);
                mainCpuStart = cpuMs(RUSAGE_THREAD);
                CALLGRIND_ZERO_STATS;
            }
            pilot.step(i);
            const auto start = Clock::now();
            world.frame(kFrame);
            if (graphics.drawing()) window.present();
            const auto end = Clock::now();
            if (i < warmup) continue;
            f.frameMs.push_back(ms(start, end));
            f.simMs += ms(start, before.afterUpdateAt);
            f.prepMs += ms(before.afterUpdateAt, after.renderAt);
            f.submitMs += ms(after.renderAt, end);
            const eng::FrameStats& s = renderer.lastFrameStats();
            f.drawCalls += s.drawCalls;
            f.meshes += s.meshes;
            f.culled += s.meshesCulled;
            f.triangles += s.triangles;
        }
        f.cpuMs = cpuMs(RUSAGE_SELF) - cpuStart;
        f.mainCpuMs = cpuMs(RUSAGE_THREAD) - mainCpuStart;
        CALLGRIND_DUMP_STATS_AT(scene.c_str());
        if (!capture.empty()) {
            renderer.requestCapture(capture);
            world.frame(kFrame);
            window.present();
        }
        world.removeSystem(&after);
        ui.reset();
        world.removeSystem(&graphics);
        world.removeSystem(&before);
    }
    eng::shutdownAudio();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1200, warmup = 300, drawnWarmup = 30, width = 1280, height = 720;
    std::string capture;
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(next()));
        else if (!std::strcmp(argv[i], "--warmup"))
            warmup = std::max(0, std::atoi(next()));
        else if (!std::strcmp(argv[i], "--drawn-warmup"))
            drawnWarmup = std::max(1, std::atoi(next()));
        else if (!std::strcmp(argv[i], "--width"))
            width = std::atoi(next());
        else if (!std::strcmp(argv[i], "--height"))
            height = std::atoi(next());
        else if (!std::strcmp(argv[i], "--capture"))
            capture = next();
        else if (argv[i][0] == '-') {
            std::fprintf(stderr,
                         "usage: %s [--frames N] [--warmup N] [--drawn-warmup N] [--width W --height H] "
                         "[--capture FILE] "
                         "[scene ...]\n",
                         argv[0]);
            return 2;
        } else
            scenes.emplace_back(argv[i]);
    }
    if (scenes.empty()) scenes = {"lvl_son2", "lvl_son3"};

    std::string error;
    // The sound manager reads the saved volumes: a throw-away store, as a first start would have.
    const auto prefs = std::filesystem::temp_directory_path() / "race_window_bench_prefs.json";
    auto store = std::make_unique<eng::PreferenceStore>(prefs);
    eng::PreferenceStore::setCurrent(store.get());

    auto window = eng::Window::open({.title = "race window bench",
                                     .width = width,
                                     .height = height,
                                     .resizable = false,
                                     .vsync = false,
                                     .targetFrameRate = 0},
                                    &error);
    if (!window) return 1;
    auto renderer = eng::GlRenderer::create(*window, {}, &error);
    if (!renderer) return 1;
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("race_window_bench: %dx%d, MSAA %dx, %s, LP_NUM_THREADS=%s\n", window->drawableSize().x,
                window->drawableSize().y, renderer->msaaSamples(), renderer->driverInfo().c_str(),
                threads ? threads : "(driver default)");
    std::printf("  %d frames of 1/60 s measured after %d warm-up frames, scripted player, contacts off\n",
                frames, warmup);
    std::printf("%-10s %8s %8s %8s | %8s %8s %8s | %7s %7s | %6s %6s %6s %8s\n", "scene", "median", "p99",
                "max", "sim", "prep", "submit", "cpu", "main", "calls", "meshes", "culled", "tris");
    bool met = true;
    for (const std::string& scene : scenes) {
        Figures f;
        try {
            f = run(*window, *renderer, scene, warmup, drawnWarmup, frames,
                    scenes.size() == 1 ? capture : std::string());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", scene.c_str(), e.what());
            return 2;
        }
        const double n = static_cast<double>(frames);
        const double p99 = percentile(f.frameMs, 0.99);
        met = met && p99 <= 16.7;
        std::printf("%-10s %8.2f %8.2f %8.2f | %8.3f %8.3f %8.2f | %7.1f %7.1f | %6.1f %6.0f %6.0f %8.0f\n",
                    scene.c_str(), percentile(f.frameMs, 0.5), p99,
                    *std::max_element(f.frameMs.begin(), f.frameMs.end()), f.simMs / n, f.prepMs / n,
                    f.submitMs / n, f.cpuMs / n, f.mainCpuMs / n, f.drawCalls / n, f.meshes / n, f.culled / n,
                    f.triangles / n);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf(
        "  (ms; sim, prep and submit are means per frame; cpu is the CPU time of all threads per frame, "
        "main\n"
        "   that of the game's thread alone)\n");
    std::printf("  peak RSS %.1f MB  goal p99 <= 16.7 ms: %s\n", static_cast<double>(ru.ru_maxrss) / 1024.0,
                met ? "met" : "NOT met");
    renderer.reset();
    window.reset();
    eng::PreferenceStore::setCurrent(nullptr);
    store.reset();
    std::error_code ec;
    std::filesystem::remove(prefs, ec);
    return 0;
}
