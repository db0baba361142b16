#include "engine/app/Runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/app/CrashLog.h"
#include "engine/app/InputScript.h"
#include "engine/app/Tracer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/Device.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Viewport.h"
#include "engine/scene/Component.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "engine/ui/UISystem.h"

namespace eng {
namespace {

// The program's start, as near to it as the process can tell: for the start-up times it reports.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

int fail(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return 2;
}

struct Shots {
    std::vector<RunOptions::Shot> pending;
    bool due(const World& w, RunOptions::Shot& out) {
        for (size_t i = 0; i < pending.size(); ++i)
            if ((pending[i].real ? w.time().realTime : w.time().time) + 1e-9 >= pending[i].gameSeconds) {
                out = pending[i];
                pending.erase(pending.begin() + static_cast<long>(i));
                return true;
            }
        return false;
    }
};

}  // namespace

int runGame(int argc, const char* const* argv, const GameSetup& setup) {
    std::string error;
    auto parsed = parseRunOptions(argc, argv, error, setup.options);
    if (!parsed) return fail(error);
    RunOptions options = *parsed;
    if (options.help) {
        const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "game";
        std::fputs(runOptionsHelp(program, setup.options).c_str(), stdout);
        return 0;
    }
    if (options.headless && !options.screenshots.empty())
        return fail(
            "--screenshot needs a window; run without --headless (under Xvfb if there is no display)");

    // A replay is checked before anything starts: a damaged one, or one of another version, is refused.
    std::optional<Replay> replayFile;
    if (!options.replayFile.empty()) {
        replayFile = readReplay(options.replayFile, setup.replay.version, error);
        if (!replayFile) return fail(error);
    }
    std::optional<InputScript> script;
    if (!options.inputFile.empty()) {
        script = InputScript::load(options.inputFile, error);
        if (!script) return fail(error);
    }
    std::optional<Tracer> tracer;
    if (!options.trace.empty()) {
        tracer = Tracer::create(options.trace, options.traceEvery, error);
        if (!tracer || !tracer->open(options.traceOut, error)) return fail(error);
    }

    if (!setup.dataFolderName.empty()) Device::setApplicationFolder(setup.dataFolderName);
    if (!options.dataDir.empty()) Device::setDataFolder(options.dataDir);
    if (!options.locale.empty()) Device::setLocaleOverride(options.locale);
    // Progress needs a folder that exists and that no other copy of the game is writing to; without one
    // the game would run and lose everything the player does, so it stops here instead.
    {
        const std::filesystem::path folder = Device::dataFolderPath();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (std::error_code isDir; !std::filesystem::is_directory(folder, isDir))
            return fail("the data folder " + folder.string() + " cannot be created" +
                        (ec ? " (" + ec.message() + ")" : std::string()) +
                        "; choose another with --data-dir");
    }
    auto folderLock = FolderLock::acquire(Device::dataFolder(), error);
    if (!folderLock) return fail(error);
    Random::seedAll(options.seed);
    PreferenceStore prefs(Device::dataFolder() / "prefs.json");
    PreferenceStore::setCurrent(&prefs);

    auto world = std::make_unique<World>();
    world->onApplicationPause = [&prefs](bool paused) {
        if (paused) prefs.flush();
    };
    World* liveWorld = world.get();  // cleared before the world goes; the last flush comes after that
    prefs.setSaveFailedHandler([&](const std::string& why) {
        logError("progress could not be saved ({}); the game goes on and saves again later", why);
        if (liveWorld && setup.showSaveFailed) setup.showSaveFailed(*liveWorld);
    });

    std::unique_ptr<Presentation> presentation;
    // Headless runs draw into the null renderer, so every drawing component works the same.
    std::unique_ptr<NullRenderer> nullRenderer;
    std::unique_ptr<GraphicsSystem> headlessGraphics;
    if (options.headless) {
        // A headless run lays the game out for the picture a window of the --window size would show.
        const glm::ivec2 window = options.windowWidth > 0
                                      ? glm::ivec2(options.windowWidth, options.windowHeight)
                                      : glm::ivec2(1280, 720);
        const glm::ivec2 screen = gameViewport(window).size;
        world->input().setScreen(screen.x, screen.y, 0);
        nullRenderer = std::make_unique<NullRenderer>(screen);
        headlessGraphics = std::make_unique<GraphicsSystem>(*nullRenderer);
        headlessGraphics->setDrawing(false);
        world->addSystem(headlessGraphics.get());
    } else {
        if (!setup.makePresentation) return fail("this build has no window; use --headless");
        presentation = setup.makePresentation();
        if (!presentation->open(*world, options, error)) {
            PreferenceStore::setCurrent(nullptr);
            return fail(error);
        }
    }
    // The UI draws after the scene, so it joins the frame after the graphics system.
    auto ui = std::make_unique<UISystem>(*world);
    // Headless runs lay the widgets out and deliver their events but draw nothing.
    if (GraphicsSystem* graphics = GraphicsSystem::current(); graphics && !options.headless)
        ui->setRenderer(&graphics->renderer(), &graphics->textures());
    installAudio(*world, options.headless);
    // Online services answer on the game thread in the input phase; their textures need the renderer.
    AppServicesSettings serviceSettings = setup.services;
    serviceSettings.dataFolder = Device::dataFolder();
    GraphicsSystem* graphicsForServices = GraphicsSystem::current();
    auto services = std::make_unique<AppServices>(
        serviceSettings, graphicsForServices ? &graphicsForServices->renderer() : nullptr, &prefs);
    world->addSystem(services.get());
    AppServices::setCurrent(services.get());
    if (setup.setUpAudio) setup.setUpAudio(*world, options.headless);
    // Every race is recorded (when the game says what its races are); a replay is shown through it too.
    std::unique_ptr<ReplaySession> replays;
    if (!setup.replay.version.empty() || replayFile)
        replays = std::make_unique<ReplaySession>(*world, setup.replay, options.seed);
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "game";
    if (setup.crashLog) CrashLog::install(Device::dataFolder(), replays.get(), program);

    int code = 0;
    try {
        if (setup.beforeFirstScene) setup.beforeFirstScene(*world, options);
        if (replayFile) {
            logInfo("replay: showing {}{}", options.replayFile,
                    presentation ? " (Escape skips to its end)" : "");
            replays->beginShowing(*replayFile);
            world->loadSceneNow(replayFile->header["scene"].get<std::string>());
        } else {
            world->loadSceneNow(options.scene.empty() ? setup.defaultScene : options.scene);
        }
    } catch (const LoadError& e) {
        code = fail(e.what());
    }

    const double dt = options.dt.value_or(1.0 / 60.0);
    const bool fixedDt = options.headless || options.dt.has_value();
    // Headless runs end by themselves: after --seconds, or ten seconds when not told.
    const double runFor = options.seconds.value_or(options.headless ? 10.0 : -1.0);
    const long long frames = runFor >= 0 ? static_cast<long long>(std::llround(runFor / dt)) : -1;
    Shots shots{options.screenshots};
    double last = presentation ? presentation->now() : 0;
    double elapsed = 0;
    long long frame = 0;

    Device::resetQuitRequest();
    // A replay being shown: its frames come from the recording, at their recorded pace in a window;
    // the back key skips to its end. Frames and time of a shown replay do not count as the live run's.
    double shownElapsed = 0, shownStart = 0;
    bool skipping = false;
    auto startShowing = [&] {
        shownElapsed = 0;
        shownStart = presentation ? presentation->now() : 0;
        skipping = false;
    };
    if (replayFile) startShowing();
    std::string shownScene;  // the scene of the last frame shown in the window
    while (code == 0) {
        const bool showing = replays && replays->showing();
        if (replayFile) {
            if (options.seconds && shownElapsed >= *options.seconds) break;
        } else if (!showing) {
            if (fixedDt && frames >= 0 && frame >= frames) break;
            if (!fixedDt && runFor >= 0 && elapsed >= runFor) break;
        }
        if (presentation && !presentation->pumpEvents(*world)) break;
        double step = dt;
        if (showing) {
            Input& in = world->input();
            for (const InputEvent& e : in.queued())
                if (e.type == InputEvent::Type::Back ||
                    (e.type == InputEvent::Type::KeyDown && e.key == Key::Escape))
                    skipping = true;
            in.dropQueued();  // the race is shown as it was played; the player's own input waits
            if (!replays->nextShownFrame(step)) {
                std::string why;
                if (!replays->endShowing(why)) {
                    const std::string what =
                        replayFile ? "the replay " + options.replayFile : std::string("the replay");
                    std::fprintf(stderr, "error: %s ran otherwise than when it was recorded: %s\n",
                                 what.c_str(), why.c_str());
                    if (replayFile) code = 3;
                }
                if (replayFile) break;
                if (presentation) last = presentation->now();  // back to the live race's results
                continue;
            }
            shownElapsed += step;
        } else {
            if (script && script->deliver(elapsed, world->input())) break;
            if (!fixedDt) {
                // Whole microseconds, the rest carried to the next frame, so that a replay keeps the
                // frame times exactly; a stall counts as a quarter of a second.
                const double t = presentation->now();
                const double raw = std::max(t - last, 0.0);
                if (raw > 0.25) {
                    step = 0.25;
                    last = t;
                } else {
                    step = fromMicroseconds(std::llround(raw * 1e6));
                    last += step;
                }
            }
            if (replays) replays->recordFrame(step);
        }
        try {
            world->frame(step);
        } catch (const LoadError& e) {
            code = fail(e.what());
            break;
        }
        if (!showing) {
            elapsed += step;
            ++frame;
        }
        if (tracer) tracer->sample(*world);
        if (presentation && !(showing && skipping)) {
            // Capture the frame just drawn, before it is shown (after that the back buffer is undefined).
            RunOptions::Shot shot;
            while (shots.due(*world, shot)) {
                if (!presentation->capture(shot.file, error))
                    logError("{}", error);
                else
                    logInfo("screenshot saved to {}", shot.file);
            }
            presentation->present(*world);
            // When each scene was first seen, from the program's start: how long the player waits.
            if (world->sceneName() != shownScene) {
                shownScene = world->sceneName();
                logInfo(
                    "shown: the first frame of scene {} at {:.3f} s", shownScene,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - gProcessStart).count());
            }
            if (showing) {
                const double ahead = shownElapsed - (presentation->now() - shownStart);
                if (ahead > 0.001)
                    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead, 0.25)));
            }
        }
        // The results screen asked to see this race again: it is shown from its start, then play goes on
        // where the player asked.
        if (replays && replays->takeWatchRequest()) {
            replays->finishRecording();
            if (const Replay* recorded = replays->lastRecorded()) {
                try {
                    logInfo("replay: showing the race again");
                    replays->beginShowing(*recorded);
                    world->loadSceneNow(recorded->header["scene"].get<std::string>());
                    startShowing();
                } catch (const LoadError& e) {
                    code = fail(e.what());
                    break;
                }
            }
        }
        if (Device::quitRequested()) break;
    }
    for (const auto& s : shots.pending)
        logWarning("screenshot at {} s{} was not taken: the run ended at game time {:.2f} s", s.gameSeconds,
                   s.real ? " of real time" : "", world->time().time);

    if (replays) {
        std::string ignored;
        if (replays->showing()) replays->endShowing(ignored);  // cut short: nothing to compare
        replays->finishRecording();
    }
    if (tracer) tracer->close();
    if (options.headless && code == 0) {
        nlohmann::json summary = {
            {"frames", world->time().frameCount},
            {"gameSeconds", world->time().time},
            {"realSeconds", world->time().realTime},
            {"scene", world->sceneName()},
            {"seed", replayFile ? replayFile->header.value("seed", options.seed) : options.seed}};
        if (replayFile) summary["replay"] = options.replayFile;
        for (const auto& type : TypeRegistry::instance().all())
            if (type->isComponent())
                world->forEachComponent(*type, [&](Component& c) { c.summarize(summary); });
        std::printf("%s\n", summary.dump().c_str());
        std::fflush(stdout);
    }
    if (setup.crashLog) CrashLog::uninstall();
    replays.reset();
    // Transfers give up and the services' workers finish before anything they answer to goes.
    services->shutdown();
    // The UI goes first: its label textures belong to the renderer the presentation owns.
    ui.reset();
    if (presentation) presentation->close();
    liveWorld = nullptr;
    world.reset();
    AppServices::setCurrent(nullptr);
    services.reset();
    shutdownAudio();
    headlessGraphics.reset();
    nullRenderer.reset();
    prefs.flush();
    PreferenceStore::setCurrent(nullptr);
    return code;
}

}  // namespace eng
