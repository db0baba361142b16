/*
 * Turns the command line into a RunOptions value, or into nothing plus an error text at the first
 * argument it cannot accept. The small parsers at the top accept a text only when all of it is a
 * valid number, and parseRunOptions puts range and form checks on top. Options of the game itself
 * come in as a list that both the help text and the parser use. Conflicts with a replay are
 * checked after the loop, so the order of the arguments does not matter.
 */
#include "engine/app/RunOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace eng {
namespace {

// Longer than any soak run (about four months), and short enough that the frame count of a run at the
// smallest frame time still fits a 64-bit counter many times over.
constexpr double kMaxRunSeconds = 1e7;
// Together with the longest run this gives at most 1e7 / 1e-4 = 1e11 frames.
constexpr double kMinFrameSeconds = 1e-4;

// strtod needs a terminated string, which a view does not promise, hence the copy. Comparing end
// with the end of the copy refuses trailing text such as "1.5s", and isfinite refuses "inf", "nan"
// and an overflowing "1e999". out is written even when the result is false, so callers must not
// use it then.
bool parseDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::string copy(s);
    out = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

// Both ends are allowed: 0 and 10000000 pass. The range is tested only after a successful parse.
bool parseSeconds(std::string_view s, double& out) {
    return parseDouble(s, out) && out >= 0 && out <= kMaxRunSeconds;
}

// from_chars takes no leading space or sign for an unsigned type, so "-1" and "+1" fail instead of
// wrapping. A number past 64 bits fails through ec, and "12x" fails because ptr stops before the
// end.
bool parseUnsigned(std::string_view s, uint64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// "WIDTHxHEIGHT", plain digits on both sides, each side within the window limits.
bool parseWindowSize(std::string_view s, int& width, int& height) {
    // Splits at the first x: "1280x576" gives 1280 and 576, while "12x3x4" leaves "3x4" for the
    // height, which is not a number. The outputs are written only after every check, so a refused
    // size leaves the caller's values alone.
    const size_t x = s.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    uint64_t w = 0, h = 0;
    if (!parseUnsigned(s.substr(0, x), w) || !parseUnsigned(s.substr(x + 1), h)) return false;
    constexpr auto lo = static_cast<uint64_t>(RunOptions::kMinWindowSide);
    constexpr auto hi = static_cast<uint64_t>(RunOptions::kMaxWindowSide);
    if (w < lo || w > hi || h < lo || h > hi) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// The continuation lines of the usage are indented by the length of "usage: " plus the program's
// name, so their brackets line up with the first. For a program called "game" that is 7 + 4 = 11
// spaces. The built-in options are spelled out here by hand, so a change in the parser needs one
// here too.
std::string runOptionsHelp(std::string_view program, const std::vector<GameOption>& extra) {
    const std::string indent(std::string_view("usage: ").size() + program.size(), ' ');
    std::string text =
        "usage: " + std::string(program) +
        " [--headless] [--scene NAME] [--seed N] [--seconds S] [--dt SECONDS] [--input FILE]\n" + indent +
        " [--replay FILE] [--trace Type.field,...] [--trace-every SECONDS] [--trace-out FILE]\n" + indent +
        " [--screenshot SECONDS:FILE] [--data-dir DIR] [--locale CODE] [--window WxH] [--fullscreen]\n" +
        indent +
        " [--help]\n"
        "  --headless          no window and no sound; a fixed frame time; prints a summary line at the end\n"
        "  --scene NAME        start in this scene (assets/scenes/NAME.json)\n"
        "  --seed N            seed of the game's random source (default 1)\n"
        "  --seconds S         quit after S seconds of unscaled time (at most 10000000)\n"
        "  --dt SECONDS        frame time of a headless run, 0.0001 to 1 (default 1/60)\n"
        "  --input FILE        timed input script (see README.md)\n"
        "  --replay FILE       show a recorded race again, exactly (in a window or headless)\n"
        "  --trace LIST        fields to trace as JSON lines, e.g. "
        "CarMover.curSpeed,GameStateManager.gameState\n"
        "  --trace-every S     one trace line every S game seconds instead of every frame\n"
        "  --trace-out FILE    write the trace there instead of to standard output\n"
        "  --screenshot S:FILE save the frame shown at game time S as a PNG (rS: real time S; may be "
        "repeated;\n"
        "                      needs a window)\n"
        "  --data-dir DIR      folder for saved progress (default: the XDG data folder)\n"
        "  --locale CODE       pretend the device's language is CODE (e.g. de, pt_BR, ar)\n"
        "  --window WxH        window size in pixels, e.g. 1280x576 or 960x720 (headless: the screen laid "
        "out for)\n"
        "  --fullscreen        start full screen (F11 toggles)\n";
    // Pads the name and value to 19 characters, the width of "--screenshot S:FILE", so the help
    // starts in the same column as the built-in lines. A longer name is not cut; its help just
    // starts further right.
    for (const GameOption& o : extra) {
        std::string left = o.name + (o.valueName.empty() ? "" : " " + o.valueName);
        if (left.size() < 19) left.resize(19, ' ');
        text += "  " + left + " " + o.help + "\n";
    }
    text += "The assets are found beside the program; GAME_ASSETS=DIR[:DIR...] chooses other folders.\n";
    return text;
}

// Reads the arguments from index 1 and stops at the first error, which it leaves in error. A
// repeated option overwrites its earlier value, except --trace and --screenshot, which add to
// their lists. --help only sets a flag, so the arguments after it are still checked.
std::optional<RunOptions> parseRunOptions(int argc, const char* const* argv, std::string& error,
                                          const std::vector<GameOption>& extra) {
    RunOptions o;
    // Needed because o.seed has a default: "--seed 1" could not be told from no seed at all by its
    // value.
    bool seedGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument and moves i onto it, so the loop's own step then passes over it.
        // It does not look at what it takes: "--scene --headless" gives a scene named
        // "--headless". The views stay valid because they point into argv.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A value that must name something: an empty one (an unset shell variable) is refused rather
        // than read as "not given", which for --data-dir would be the player's own saves.
        auto nonEmpty = [&](std::string_view& out) {
            if (!value(out)) return false;
            if (out.empty()) error = std::string(a) + " needs a value, got an empty one";
            return !out.empty();
        };
        std::string_view v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            // The empty test comes first because front() may not be called on an empty view.
            // "../x" and "/x" are refused, while a name with an inner slash such as "a/b" passes.
            if (v.empty() || v.find("..") != std::string_view::npos || v.front() == '/') {
                error = "--scene: not a scene name: " + std::string(v);
                return std::nullopt;
            }
            o.scene = v;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            seedGiven = true;
            if (!parseUnsigned(v, o.seed)) {
                error = "--seed: not a whole number: " + std::string(v);
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            double s;
            if (!value(v)) return std::nullopt;
            if (!parseSeconds(v, s)) {
                error = "--seconds: expected seconds from 0 to 10000000: " + std::string(v);
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--dt") {
            double s;
            if (!value(v)) return std::nullopt;
            // Both limits are allowed. The value goes into an optional, which lets the replay
            // check see that it was given.
            if (!parseDouble(v, s) || s < kMinFrameSeconds || s > 1) {
                error = "--dt: expected seconds from 0.0001 to 1: " + std::string(v);
                return std::nullopt;
            }
            o.dt = s;
        } else if (a == "--input") {
            if (!nonEmpty(v)) return std::nullopt;
            o.inputFile = v;
        } else if (a == "--replay") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--replay needs a file";
                return std::nullopt;
            }
            o.replayFile = v;
        } else if (a == "--trace") {
            if (!value(v)) return std::nullopt;
            // Cuts one item off the front per turn: "A.b,C.d" gives "A.b", leaves "C.d", and then
            // ends with an empty view. An empty item, as in ",A.b", fails the dot test before
            // front() is reached. A comma at the very end is accepted, since nothing is left to
            // read after it.
            while (!v.empty()) {
                size_t comma = v.find(',');
                std::string_view item = v.substr(0, comma);
                if (item.find('.') == std::string_view::npos || item.front() == '.' || item.back() == '.') {
                    error = "--trace: expected Type.field, got " + std::string(item);
                    return std::nullopt;
                }
                o.trace.emplace_back(item);
                v = comma == std::string_view::npos ? std::string_view{} : v.substr(comma + 1);
            }
        } else if (a == "--trace-every") {
            if (!value(v)) return std::nullopt;
            if (!parseSeconds(v, o.traceEvery)) {
                error = "--trace-every: expected seconds from 0 to 10000000: " + std::string(v);
                return std::nullopt;
            }
        } else if (a == "--trace-out") {
            if (!nonEmpty(v)) return std::nullopt;
            o.traceOut = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            // Splits at the first colon, so the file name may contain more of them. For
            // "r2.5:a.png" the colon is at 4, and the seconds are the 3 characters from 1, "2.5",
            // in real time. A missing colon is tested first, so the length is never computed from
            // npos. Empty seconds or an empty file name are refused.
            size_t colon = v.find(':');
            const bool real = !v.empty() && v.front() == 'r';
            double s;
            if (colon == std::string_view::npos ||
                !parseSeconds(v.substr(real ? 1 : 0, colon - (real ? 1 : 0)), s) || colon + 1 >= v.size()) {
                error = "--screenshot: expected SECONDS:FILE or rSECONDS:FILE, got " + std::string(v);
                return std::nullopt;
            }
            o.screenshots.push_back({s, std::string(v.substr(colon + 1)), real});
        } else if (a == "--data-dir") {
            if (!nonEmpty(v)) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            if (!parseWindowSize(v, o.windowWidth, o.windowHeight)) {
                error = "--window: expected WIDTHxHEIGHT in pixels, each side from " +
                        std::to_string(RunOptions::kMinWindowSide) + " to " +
                        std::to_string(RunOptions::kMaxWindowSide) + ", got " + std::string(v);
                return std::nullopt;
            }
        } else if (a == "--locale") {
            if (!nonEmpty(v)) return std::nullopt;
            o.locale = v;
        } else if (auto g = std::find_if(extra.begin(), extra.end(),
                                         [&](const GameOption& e) { return e.name == a; });
                   g != extra.end()) {
            if (!g->valueName.empty() && !value(v)) return std::nullopt;
            // An option without a value is stored as an empty string; its presence in the map is
            // what shows that it was given.
            o.gameOptions[g->name] = g->valueName.empty() ? std::string() : std::string(v);
        } else {
            error = "unknown argument: " + std::string(a) + " (try --help)";
            return std::nullopt;
        }
    }
    // A replay brings its own scene, seed, frame times and input.
    if (!o.replayFile.empty()) {
        // The first clash in the table's order is reported, not the first on the command line.
        // Options that are not listed, such as --seconds, --headless or --trace, may go with a
        // replay.
        const std::pair<bool, const char*> clashes[] = {{!o.scene.empty(), "--scene"},
                                                        {seedGiven, "--seed"},
                                                        {!o.inputFile.empty(), "--input"},
                                                        {o.dt.has_value(), "--dt"}};
        for (auto [given, name] : clashes)
            if (given) {
                error =
                    std::string("--replay cannot be combined with ") + name + " (the replay brings its own)";
                return std::nullopt;
            }
    }
    return o;
}

}  // namespace eng
