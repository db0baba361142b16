/*
 * Turns an extensionless resource path into a decoded clip and caches it under that path, so later
 * requests for it skip the disk. A request goes through the cache, then the path check, then a
 * search of the roots, then the decoder, and the first step that fails supplies the error text.
 * Only successes enter the cache, so a clip that was missing or broken is tried again on the next
 * request.
 */
#include "engine/sound/ClipLibrary.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/Assets.h"

namespace eng {

namespace {

constexpr const char* kExtensions[] = {".ogg", ".wav"};

std::string rootsText(const std::vector<std::filesystem::path>& roots) {
    std::string text;
    for (const auto& r : roots) {
        if (!text.empty()) text += ", ";
        text += r.string();
    }
    return text.empty() ? "(no asset roots)" : text;
}

}  // namespace

ClipLibrary::ClipLibrary(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

std::vector<std::filesystem::path> ClipLibrary::defaultRoots() {
    return Assets::roots();
}

bool ClipLibrary::isValidResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    size_t start = 0;
    // The last part has no slash after it, so its end is clamped to the path's size and the next
    // start passes it. For "sounds/horn" (11 characters) the parts are 0 to 6 and 7 to 11, then
    // start becomes 12 and the loop ends.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '_' || c == '-' || c == ' ';
            if (!ok) return false;  // also refuses '.', so no extension and no hidden files
        }
        start = end + 1;
    }
    return true;
}

std::filesystem::path ClipLibrary::resolve(std::string_view resourcePath) const {
    if (!isValidResourcePath(resourcePath)) return {};
    std::error_code ec;
    // Roots outrank extensions: a .wav in an earlier root wins over an .ogg in a later one.
    for (const auto& root : roots_) {
        for (const char* ext : kExtensions) {
            std::filesystem::path file = root / (std::string(resourcePath) + ext);
            // With the error code overload an unreadable root counts as "not here" instead of
            // throwing.
            if (std::filesystem::is_regular_file(file, ec)) return file;
        }
    }
    return {};
}

ClipPtr ClipLibrary::get(std::string_view resourcePath, std::string* error) {
    const std::string key(resourcePath);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;

    std::string why;
    ClipPtr clip;
    if (!isValidResourcePath(resourcePath)) {
        why = fmt::format("sound clip path '{}' is malformed (want e.g. \"sounds/horn\", no extension)", key);
    } else if (const auto file = resolve(resourcePath); file.empty()) {
        why = fmt::format("sound clip '{}' not found (looked for .ogg and .wav under {})", key,
                          rootsText(roots_));
    } else {
        std::string decodeError;
        clip = loadClipFile(file, key, decodeError, decodeSamples_);
        if (!clip) why = fmt::format("sound clip '{}': {}", key, decodeError);
    }
    if (!clip) {
        // The caller's string is written only on failure; after a success it keeps its old
        // content.
        if (error) *error = why;
        return nullptr;
    }
    cache_.emplace(key, clip);
    return clip;
}

bool ClipLibrary::isCached(std::string_view resourcePath) const {
    return cache_.count(std::string(resourcePath)) != 0;
}

void ClipLibrary::clear() {
    cache_.clear();
}

}  // namespace eng
