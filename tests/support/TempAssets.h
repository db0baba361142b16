/*
 * Creates a randomly named folder and puts it ahead of the current asset roots for as long as the
 * object lives, then restores the roots and deletes the folder. The scene loader's cache is
 * cleared at each of these changes and after each write, so that no earlier parse outlives the
 * files it came from.
 */
#pragma once
// A throw-away asset root for tests that need scene or model files.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"

namespace testing_support {

class TempAssets {
public:
    TempAssets() {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() / ("game-test-assets-" + std::to_string(rd()));
        std::filesystem::create_directories(root_ / "scenes");
        saved_ = eng::Assets::roots();
        auto roots = saved_;
        // The earlier roots stay in the list, so the shipped assets remain available beside the
        // test's own.
        roots.insert(roots.begin(), root_);
        eng::Assets::setRoots(roots);
        eng::SceneLoader::clearCache();
    }
    ~TempAssets() {
        eng::Assets::setRoots(saved_);
        eng::SceneLoader::clearCache();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Writes assets/<relative>.json (relative like "scenes/x" or "cars/car9").
    void write(const std::string& relative, const std::string& text) {
        // The suffix is appended to the name, so "cars/car9" becomes cars/car9.json below the
        // root, and the missing cars folder is made first.
        auto p = root_ / (relative + ".json");
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        eng::SceneLoader::clearCache();
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    // The roots as they were at construction; with nested objects, the inner one must go first for
    // the right list to come back.
    std::vector<std::filesystem::path> saved_;
};

}  // namespace testing_support
