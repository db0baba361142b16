#include "core/ProductConfig.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"

namespace {

struct Installed {
    bool tried = false;
    ProductConfig config;
};

Installed& installed() {
    static Installed s;
    return s;
}

// Names and folders end up in paths and window titles: printable, bounded, no separators.
bool plainName(const std::string& s) {
    if (s.empty() || s.size() > 64 || s == "." || s == "..") return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

}  // namespace

std::optional<ProductConfig> ProductConfig::load(const std::filesystem::path& file, std::string& error) {
    auto fail = [&](const std::string& why) -> std::optional<ProductConfig> {
        error = fmt::format("{}: {}", file.string(), why);
        return std::nullopt;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read");
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return fail("is not valid JSON");
    if (!doc.is_object() || !doc.contains("product") || !doc["product"].is_object())
        return fail("product: expected an object");
    const nlohmann::json& p = doc["product"];

    ProductConfig c;
    struct Member {
        const char* key;
        std::string ProductConfig::*field;
    };
    const Member members[] = {
        {"name", &ProductConfig::name},
        {"dataFolder", &ProductConfig::dataFolder},
        {"packageId", &ProductConfig::packageId},
        {"storeLink", &ProductConfig::storeLink},
        {"supportEmail", &ProductConfig::supportEmail},
        {"termsUrl", &ProductConfig::termsUrl},
        {"privacyUrl", &ProductConfig::privacyUrl},
        {"facebookUrl", &ProductConfig::facebookUrl},
        {"twitterUrl", &ProductConfig::twitterUrl},
        {"moreGamesUrl", &ProductConfig::moreGamesUrl},
    };
    for (const Member& m : members) {
        auto it = p.find(m.key);
        if (it == p.end() || !it->is_string()) return fail(fmt::format("product.{}: expected text", m.key));
        c.*m.field = it->get<std::string>();
        if ((c.*m.field).size() > 512) return fail(fmt::format("product.{}: longer than 512 characters", m.key));
    }
    if (auto it = p.find("otherGameUrl"); it != p.end()) {
        if (!it->is_string() || it->get<std::string>().size() > 512)
            return fail("product.otherGameUrl: expected text of at most 512 characters");
        c.otherGameUrl = it->get<std::string>();
    }
    if (!plainName(c.name)) return fail("product.name: expected a short printable name");
    if (!plainName(c.dataFolder)) return fail("product.dataFolder: expected a plain folder name");
    if (!plainName(c.packageId)) return fail("product.packageId: expected a plain identifier");
    return c;
}

const ProductConfig& ProductConfig::current() {
    Installed& s = installed();
    if (!s.tried) {
        s.tried = true;
        std::string error = "no config/product.json under the assets";
        std::optional<ProductConfig> loaded;
        if (auto file = eng::Assets::find("config/product.json")) loaded = load(*file, error);
        if (loaded)
            s.config = std::move(*loaded);
        else
            eng::logError("Product config: {}", error);
    }
    return s.config;
}

void ProductConfig::setCurrent(ProductConfig config) {
    Installed& s = installed();
    s.tried = true;
    s.config = std::move(config);
}

void ProductConfig::reset() { installed() = Installed{}; }
