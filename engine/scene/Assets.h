#pragma once
// Finding content by resource path ("cars/car0", "scenes/menu", "textures/road.png") under the asset
// roots: the checked-in assets first, then the ones the build generates (sounds, icons).
//
// The roots are found at run time from where the program itself is, so the game runs from any working
// directory, installed under any prefix or straight from its build folder (see locateRoots).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FieldCodec.h"

namespace eng {

namespace Assets {
// The development override: folders separated by ':', searched in that order instead of the default.
inline constexpr const char* kOverrideVariable = "GAME_ASSETS";
// A build folder's list of its asset roots, one folder a line, read by programs one folder below it
// (bin/game, tests/, bench/). Installs never carry it.
inline constexpr const char* kBuildRootsFile = "asset-roots";

// The roots for a program in `programFolder`, first rule that applies:
//   1. `overrideList` (the GAME_ASSETS variable) when not empty: every folder in it must exist;
//   2. `installedAssets` (relative to the program folder: the install's share/<game>/assets);
//   3. the build folder's list, `programFolder`/../asset-roots; relative lines are taken from the
//      list's own folder, and folders not made yet (a build half done) are left out.
// Finding none sets `error` to one line naming the places looked at, and returns no roots.
std::vector<std::filesystem::path> locateRoots(const std::filesystem::path& programFolder,
                                               const std::filesystem::path& installedAssets,
                                               std::string_view overrideList, std::string& error);
// The folder of the running program (from the system, not from argv), or empty when unknown.
std::filesystem::path programFolder();

void setRoots(std::vector<std::filesystem::path> roots);
// The roots set, else those located for this program on first use (empty when none were found).
const std::vector<std::filesystem::path>& roots();
// Why the located roots are empty; empty when they were found or set.
const std::string& locateError();
// The first existing file for the path, trying each extension in turn ("" means the path as written).
// Paths that leave the roots ("..", absolute) are refused.
std::optional<std::filesystem::path> find(std::string_view resourcePath,
                                          std::initializer_list<std::string_view> extensions = {""});
}  // namespace Assets

// A stored model (prefab) named by its resource path; the file must exist when the scene loads.
struct PrefabRef {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
};

template <>
struct FieldCodec<PrefabRef> {
    static void load(PrefabRef& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const PrefabRef& p) { return p.path; }
};

}  // namespace eng
