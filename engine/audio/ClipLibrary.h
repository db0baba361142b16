#pragma once
// Finds sound clips by resource path ("music/menu1", "sounds/horn") under the asset roots and keeps
// them loaded. Look-ups happen at load time (scene loading, set-up), never per frame.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

class ClipLibrary {
public:
    // Roots are searched in order; within a root "<path>.ogg" is tried before "<path>.wav".
    explicit ClipLibrary(std::vector<std::filesystem::path> roots = defaultRoots());

    // Whether clips are decoded (the default) or read for their shape alone, for a backend that never
    // plays a sample (the null one: headless runs then decode no sound at all).
    void setDecodeSamples(bool decode) { decodeSamples_ = decode; }
    bool decodeSamples() const { return decodeSamples_; }

    // The program's asset roots (Assets::roots): the checked-in assets, then the generated ones.
    static std::vector<std::filesystem::path> defaultRoots();

    // The clip at a resource path, loaded on first request and cached. Returns null when the path is
    // malformed, names no file, or the file does not decode; error (if given) then says which and why,
    // e.g. "sound clip 'sounds/horn' not found (looked for .ogg and .wav under ...)".
    ClipPtr get(std::string_view resourcePath, std::string* error = nullptr);

    // The file a resource path resolves to, or an empty path. Rejects absolute paths, "..", backslashes
    // and extensions, so data cannot reach outside the asset roots.
    std::filesystem::path resolve(std::string_view resourcePath) const;
    static bool isValidResourcePath(std::string_view resourcePath);

    bool isCached(std::string_view resourcePath) const;
    void clear();  // drops the cache; clips still held elsewhere stay alive
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

private:
    std::vector<std::filesystem::path> roots_;
    std::unordered_map<std::string, ClipPtr> cache_;
    bool decodeSamples_ = true;
};

}  // namespace eng
