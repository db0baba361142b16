#pragma once
// Finding content by resource path ("cars/car0", "scenes/menu", "textures/road.png") under the asset
// roots: the source assets/ folder first, then the build's generated assets (sounds).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FieldCodec.h"

namespace eng {

namespace Assets {
void setRoots(std::vector<std::filesystem::path> roots);
const std::vector<std::filesystem::path>& roots();
// The first existing file for the path, trying each extension in turn ("" means the path as written).
// Paths that leave the roots ("..", absolute) are refused.
std::optional<std::filesystem::path> find(std::string_view resourcePath, std::initializer_list<std::string_view> extensions = {""});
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
