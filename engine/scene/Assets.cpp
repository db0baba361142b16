/*
 * Locates the asset folders once, on first use, and answers file look-ups against them for the
 * rest of the run. The roots and the reason for not finding them live in one process-wide state
 * that the accessors reach through state(). locateRoots() does the choosing from its arguments and
 * the file system alone, without touching that state. Loading a model reference goes through
 * find(), so a reference to a file that is not under the roots is reported while the data loads.
 */
#include "engine/scene/Assets.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

// Where an installed program's assets are, relative to the program's folder (the build system passes
// it in from the install layout, for example "../share/<game>/assets").
#ifndef GAME_INSTALLED_ASSETS
#error "GAME_INSTALLED_ASSETS must name the installed assets relative to the program's folder"
#endif

namespace eng {
namespace {

namespace fs = std::filesystem;

struct RootState {
    bool located = false;
    std::vector<fs::path> roots;
    std::string error;
};

RootState& state() {
    static RootState s;
    // Marked before the search, so a failed one is not repeated and later changes to the
    // environment variable have no effect.
    if (!s.located) {
        s.located = true;
        const char* over = std::getenv(Assets::kOverrideVariable);
        s.roots =
            Assets::locateRoots(Assets::programFolder(), GAME_INSTALLED_ASSETS, over ? over : "", s.error);
    }
    return s;
}

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The result is a view into `s` and lives no longer than it. Stripping \r lets a list with Windows
// line ends work. For "  a b \r" first is 2 and the last kept index 4, giving the 3 characters "a
// b".
std::string_view trimmed(std::string_view s) {
    const char* space = " \t\r\n";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// One missing folder rejects the whole list. Empty items are skipped: "a::b" gives a and b, while
// ":" alone names no folder and is an error.
std::vector<fs::path> overrideRoots(std::string_view list, std::string& error) {
    std::vector<fs::path> roots;
    while (true) {
        const size_t colon = list.find(':');
        const std::string_view item = list.substr(0, colon);
        if (!item.empty()) {
            std::error_code ec;
            // Made absolute now, so a later change of working directory does not move the root.
            fs::path folder = fs::absolute(fs::path(item), ec).lexically_normal();
            if (!isFolder(folder)) {
                error = std::string(Assets::kOverrideVariable) + ": no folder " + std::string(item);
                return {};
            }
            roots.push_back(std::move(folder));
        }
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    if (roots.empty()) error = std::string(Assets::kOverrideVariable) + " names no folder";
    return roots;
}

std::vector<fs::path> buildRoots(const fs::path& listFile) {
    std::vector<fs::path> roots;
    std::ifstream in(listFile);
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view entry = trimmed(line);
        if (entry.empty() || entry.front() == '#') continue;
        // Joining keeps an absolute entry as it is: in /b/asset-roots, "assets" becomes /b/assets
        // and "/data/x" stays /data/x.
        fs::path folder = (listFile.parent_path() / fs::path(entry)).lexically_normal();
        if (isFolder(folder)) roots.push_back(std::move(folder));
    }
    return roots;
}

}  // namespace

std::vector<fs::path> Assets::locateRoots(const fs::path& programFolder, const fs::path& installedAssets,
                                          std::string_view overrideList, std::string& error) {
    error.clear();
    // A bad override ends the search with its error instead of falling through to the installed or
    // build folders.
    if (!overrideList.empty()) return overrideRoots(overrideList, error);

    const fs::path installed = (programFolder / installedAssets).lexically_normal();
    if (isFolder(installed)) return {installed};

    const fs::path listFile = (programFolder / ".." / kBuildRootsFile).lexically_normal();
    std::error_code ec;
    if (fs::is_regular_file(listFile, ec)) {
        auto roots = buildRoots(listFile);
        if (roots.empty()) error = "none of the asset folders listed in " + listFile.string() + " exists";
        return roots;
    }
    error = "cannot find the game's assets: neither " + installed.string() + " nor " + listFile.string() +
            " exists (" + kOverrideVariable + "=FOLDER chooses them)";
    return {};
}

// Reads Linux's link to the running executable. When that fails, the empty result makes
// locateRoots() look relative to the working directory.
fs::path Assets::programFolder() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : program.parent_path();
}

// Going through state() runs the default search first, so it can no longer happen later and
// overwrite the roots given here.
void Assets::setRoots(std::vector<fs::path> roots) {
    RootState& s = state();
    s.roots = std::move(roots);
    s.error.clear();
}
const std::vector<fs::path>& Assets::roots() {
    return state().roots;
}
const std::string& Assets::locateError() {
    return state().error;
}

// Each root is tried with all extensions before the next root, so an earlier root wins even with a
// later extension.
std::optional<fs::path> Assets::find(std::string_view resourcePath,
                                     std::initializer_list<std::string_view> extensions) {
    if (resourcePath.empty()) return std::nullopt;
    fs::path rel(resourcePath);
    if (rel.is_absolute()) return std::nullopt;
    // Compares whole path parts: "cars/../x" is refused, but a name such as "a..b" passes.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    for (const auto& root : state().roots)
        for (std::string_view ext : extensions) {
            fs::path p = root / rel;
            // Appends to the file name, so "cars/car0" with ".json" becomes "cars/car0.json"; an
            // extension already there is kept.
            if (!ext.empty()) p += std::string(ext);
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) return p;
        }
    return std::nullopt;
}

// Null means no model and clears the path. Otherwise the path is stored as written, without the
// ".json" used to check it.
void FieldCodec<PrefabRef>::load(PrefabRef& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) {
        out.path.clear();
        return;
    }
    if (!v.is_string()) ctx.fail(std::string("expected a model path, got ") + jsonKindName(v));
    std::string path = v.get<std::string>();
    if (!Assets::find(path, {".json"}))
        ctx.fail("no model \"" + path + "\" (looked for " + path + ".json under the assets)");
    out.path = std::move(path);
}

}  // namespace eng
