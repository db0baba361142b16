#include "engine/scene/Assets.h"

namespace eng {
namespace {
std::vector<std::filesystem::path>& rootList() {
    static std::vector<std::filesystem::path> roots{GAME_SOURCE_ASSETS, GAME_GENERATED_ASSETS};
    return roots;
}
}  // namespace

void Assets::setRoots(std::vector<std::filesystem::path> roots) { rootList() = std::move(roots); }
const std::vector<std::filesystem::path>& Assets::roots() { return rootList(); }

std::optional<std::filesystem::path> Assets::find(std::string_view resourcePath,
                                                  std::initializer_list<std::string_view> extensions) {
    if (resourcePath.empty()) return std::nullopt;
    std::filesystem::path rel(resourcePath);
    if (rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    for (const auto& root : rootList())
        for (std::string_view ext : extensions) {
            std::filesystem::path p = root / rel;
            if (!ext.empty()) p += std::string(ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
    return std::nullopt;
}

void FieldCodec<PrefabRef>::load(PrefabRef& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) {
        out.path.clear();
        return;
    }
    if (!v.is_string()) ctx.fail(std::string("expected a model path, got ") + jsonKindName(v));
    std::string path = v.get<std::string>();
    if (!Assets::find(path, {".json"})) ctx.fail("no model \"" + path + "\" (looked for " + path + ".json under the assets)");
    out.path = std::move(path);
}

}  // namespace eng
