#pragma once
// The game program's command line.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// An option the game adds to the command line ("--video-fill MODE"). The engine only parses it: the
// game reads the value from RunOptions::gameOptions and checks it itself.
struct GameOption {
    std::string name;       // "--video-fill"
    std::string valueName;  // "MODE"; empty for a switch without a value
    std::string help;       // one line for --help
};

struct RunOptions {
    bool headless = false;
    std::string scene;  // empty: the game's start scene
    uint64_t seed = 1;
    std::optional<double> seconds;  // unscaled seconds to run, then quit
    std::optional<double> dt;       // fixed frame time (headless default 1/60)
    std::string inputFile;
    std::string replayFile;          // show this replay instead of playing
    std::vector<std::string> trace;  // "Type.field"
    double traceEvery = 0;           // game seconds between trace lines; 0: every frame
    std::string traceOut;            // empty: stdout
    struct Shot {
        double gameSeconds;  // or real seconds when `real` (the game's clock stands while it is frozen)
        std::string file;
        bool real = false;
    };
    std::vector<Shot> screenshots;
    std::string dataDir;
    std::string locale;  // overrides the device locale (for trying the languages)
    bool fullscreen = false;
    // --window WxH: the window's size in screen pixels (headless: the screen the game lays out for);
    // 0 x 0 when not given (1280 x 720). Each side is checked to lie within the limits below.
    int windowWidth = 0, windowHeight = 0;
    static constexpr int kMinWindowSide = 120, kMaxWindowSide = 16384;
    bool help = false;
    std::map<std::string, std::string> gameOptions;  // the game's own, by name; a switch reads ""
};

// Parses argv; on a bad argument returns nullopt and sets error to one line naming it.
// `extra` are the game's own options.
std::optional<RunOptions> parseRunOptions(int argc, const char* const* argv, std::string& error,
                                          const std::vector<GameOption>& extra = {});
// The usage text, naming the program as it was started ("game" in the build, the game's name installed),
// with the game's own options last.
std::string runOptionsHelp(std::string_view program, const std::vector<GameOption>& extra = {});

}  // namespace eng
