#pragma once
// Runs the game: sets up the platform services, loads the start scene and drives frames, in a window or
// headless (fixed frame time, no window or sound, a summary line at the end).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/ReplaySession.h"
#include "engine/app/RunOptions.h"
#include "engine/net/AppServices.h"

namespace eng {

class World;

// What runs between frames when there is a window: events in, picture out. Headless runs have none.
class Presentation {
public:
    virtual ~Presentation() = default;
    virtual bool open(World& world, const RunOptions& options, std::string& error) = 0;
    virtual bool pumpEvents(World& world) = 0;  // false when the window was closed
    virtual void present(World& world) = 0;
    virtual bool capture(const std::string& file, std::string& error) = 0;
    virtual double now() = 0;  // real seconds, the only wall clock the game sees
    virtual void close() = 0;
};

struct GameSetup {
    std::string defaultScene;
    // The application's folder under the XDG data home (the game's product configuration names it).
    std::string dataFolderName;
    // After the platform services exist, before the first scene loads (load tables, settings...).
    std::function<void(World&, const RunOptions&)> beforeFirstScene;
    // Makes the windowed presentation; empty means windowed runs are refused.
    std::function<std::unique_ptr<Presentation>()> makePresentation;
    // Sets up audio for the run (headless: the null backend).
    std::function<void(World&, bool headless)> setUpAudio;
    // Shows the player that progress could not be saved (the runner has logged why). Called once per run
    // of failed saves, while the world exists.
    std::function<void(World&)> showSaveFailed;
    // Addresses of the online services (the data folder is filled in by the runner).
    AppServicesSettings services;
    // The game's own command-line options, listed by --help; their values reach beforeFirstScene.
    std::vector<GameOption> options;
    // Races recorded as replays, and what `--replay` accepts (see ReplaySession.h). Empty version: none.
    ReplayConfig replay;
    // A crash writes the race in progress as its replay and names it in crash.log (CrashLog.h).
    bool crashLog = false;
};

// Returns the process exit code: 0, or 2 for a bad argument, a missing file, a refused replay, a scene
// that fails, a data folder that cannot be created or one that another copy of the game is using (the
// second copy stops), or 3 when a replay ran otherwise than its recording.
int runGame(int argc, const char* const* argv, const GameSetup& setup);

}  // namespace eng
