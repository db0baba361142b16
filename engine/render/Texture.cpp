/*
 * Turns resource paths into renderer texture handles and remembers them in one map keyed by the
 * path exactly as passed. get() asks the map first and goes to load() on a miss; load() finds the
 * file through resolve(), decodes it, uploads it and stores the handle. A failed get() stores the
 * renderer's placeholder under the path, so the methods compare with that handle to tell a miss
 * from a real texture. The renderer must outlive the cache, because the destructor still calls it.
 */
#include "engine/render/Texture.h"

#include <system_error>

#include "engine/base/Log.h"
#include "engine/scene/Assets.h"

namespace eng {

std::vector<std::filesystem::path> defaultAssetRoots() {
    return Assets::roots();
}

TextureCache::TextureCache(Renderer& renderer, std::vector<std::filesystem::path> roots)
    : renderer_(renderer), roots_(std::move(roots)) {}

// Several missed paths can share the one placeholder handle, so it is skipped here.
TextureCache::~TextureCache() {
    for (auto& [path, tex] : textures_)
        if (tex != renderer_.placeholderTexture()) renderer_.destroyTexture(tex);
}

// Root order outranks extension order: for "textures/road", a road.jpg under the first root wins
// over a road.png under the second.
std::filesystem::path TextureCache::resolve(std::string_view resourcePath) const {
    const std::filesystem::path rel(resourcePath);
    std::error_code ec;
    auto exists = [&](const std::filesystem::path& p) { return std::filesystem::is_regular_file(p, ec); };
    // An absolute path bypasses the roots and gets no extension added.
    if (rel.is_absolute()) return exists(rel) ? rel : std::filesystem::path{};
    for (const auto& root : roots_) {
        if (rel.has_extension() && exists(root / rel)) return root / rel;
        if (!rel.has_extension()) {
            for (const char* ext : {".png", ".jpg", ".jpeg"}) {
                std::filesystem::path p = root / rel;
                p += ext;
                if (exists(p)) return p;
            }
        }
    }
    return {};
}

TextureHandle TextureCache::load(std::string_view resourcePath, std::string* error,
                                 const TextureOptions& options) {
    // A remembered miss is not a hit here, so load() tries the disk again where get() would return
    // the placeholder. On a real hit `options` is ignored: the texture keeps those of its first
    // load.
    if (auto it = textures_.find(resourcePath);
        it != textures_.end() && it->second != renderer_.placeholderTexture())
        return it->second;
    const std::filesystem::path file = resolve(resourcePath);
    if (file.empty()) {
        if (error) {
            std::string searched;
            for (const auto& r : roots_) searched += (searched.empty() ? "" : ", ") + r.string();
            *error = fmt::format("texture '{}' not found under [{}]", resourcePath, searched);
        }
        return {};
    }
    std::string why;
    auto img = loadImage(file, &why);
    if (!img) {
        if (error) *error = fmt::format("texture '{}': {}", resourcePath, why);
        return {};
    }
    TextureHandle tex = renderer_.createTexture(img->view(), options);
    // Assignment rather than emplace, so a retry that succeeds replaces a stored placeholder.
    textures_[std::string(resourcePath)] = tex;
    return tex;
}

TextureHandle TextureCache::get(std::string_view resourcePath, const TextureOptions& options) {
    if (auto it = textures_.find(resourcePath); it != textures_.end()) return it->second;
    std::string error;
    TextureHandle tex = load(resourcePath, &error, options);
    if (!tex) {
        logError("{}; drawing the placeholder instead", error);
        tex = renderer_.placeholderTexture();
        textures_[std::string(resourcePath)] = tex;  // remember the miss: log it once
    }
    return tex;
}

void TextureCache::put(std::string_view name, TextureHandle texture) {
    auto it = textures_.find(name);
    if (it != textures_.end()) {
        // Registering the same handle again must not destroy it, since the map goes on using it.
        if (it->second != renderer_.placeholderTexture() && it->second != texture)
            renderer_.destroyTexture(it->second);
        it->second = texture;
    } else {
        textures_.emplace(std::string(name), texture);
    }
}

// Also true for a path whose miss get() has remembered.
bool TextureCache::contains(std::string_view resourcePath) const {
    return textures_.count(resourcePath) != 0;
}

}  // namespace eng
