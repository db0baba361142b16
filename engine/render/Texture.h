#pragma once
// Textures by resource path. The cache looks a path up under the asset roots (the source assets, then
// the generated ones), decodes it once and keeps the handle. Procedural textures (liveries, road
// markings) are made from pixels with Renderer::createTexture and can be registered under a name here.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

// The program's asset roots (Assets::roots): the checked-in assets, then the generated ones.
std::vector<std::filesystem::path> defaultAssetRoots();

class TextureCache {
public:
    explicit TextureCache(Renderer& renderer, std::vector<std::filesystem::path> roots = defaultAssetRoots());
    ~TextureCache();  // destroys the textures it created
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // For run time: the texture at `resourcePath` ("textures/road", "textures/road.png"). A path
    // without an extension tries .png then .jpg. A missing or broken file is logged once and the
    // renderer's placeholder (magenta checker) is returned, so it shows on screen instead of crashing.
    TextureHandle get(std::string_view resourcePath, const TextureOptions& options = {});
    // For loading data: the same look-up, but a missing or broken file returns an empty handle and sets
    // *error to a message naming the path and the roots searched.
    TextureHandle load(std::string_view resourcePath, std::string* error, const TextureOptions& options = {});
    // Registers a texture made elsewhere (procedural) under a name; the cache takes ownership.
    void put(std::string_view name, TextureHandle texture);
    bool contains(std::string_view resourcePath) const;
    // The file a resource path resolves to, or empty when none exists.
    std::filesystem::path resolve(std::string_view resourcePath) const;
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

private:
    Renderer& renderer_;
    std::vector<std::filesystem::path> roots_;
    std::map<std::string, TextureHandle, std::less<>> textures_;  // misses map to the placeholder
};

}  // namespace eng
