/*
 * Turns the product's JSON text into a checked ProductConfig and holds the one in use. load reads
 * the file up to a size limit and passes its text to parse, which stops at the first bad member,
 * so a caller gets a fully checked configuration or none. current returns the shared instance and
 * fills it on first use, unless setCurrent has put one there; reset forgets it. applyEnvironment
 * changes only the object it is called on, so it has to run before that object goes to setCurrent.
 */
#include "core/ProductConfig.h"

#include <fmt/format.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/base/BoundedFile.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/scene/Assets.h"

namespace {

// tried means that config is settled, whether by a load that worked, one that failed or
// setCurrent; while it is set, current reads no file.
struct Installed {
    bool tried = false;
    ProductConfig config;
};

// The product file holds a few short texts and the save game's cipher material.
constexpr size_t kMaxFileBytes = 1u << 20;
// The members read here nest no deeper than a list inside product inside the document, so 16
// leaves room for unknown members, which parse ignores.
constexpr int kMaxJsonDepth = 16;

// Built on the first call, so it is ready even when asked for during another file's static
// initialisation.
Installed& installed() {
    static Installed s;
    return s;
}

// Names and folders end up in paths and window titles: printable, bounded, no separators.
bool plainName(const std::string& s) {
    // "." and ".." hold no separator, yet as a folder they would name the current or the parent
    // folder. The limit of 64 counts bytes, not letters.
    if (s.empty() || s.size() > 64 || s == "." || s == "..") return false;
    // Read as unsigned: with a signed char the bytes of a UTF-8 letter would be negative and fail
    // the test against 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

// Takes ASCII from 0x21 to 0x7e, so blanks and UTF-8 letters fail while slashes pass. An empty
// text fails too: an optional identifier has to be left out of the file, not written as "".
bool plainIdentifier(const std::string& s) {
    if (s.empty() || s.size() > 128) return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

// The support address goes into a mailto: address as it stands: one @ between two non-empty parts,
// and none of the characters that would start a query, a fragment or an escape.
bool mailAddress(const std::string& s) {
    const size_t at = s.find('@');
    // npos is tested before at + 1 is used, because npos + 1 wraps round to 0. The last find
    // starts behind the first @ and so finds a second one.
    if (!plainIdentifier(s) || at == 0 || at == std::string::npos || at + 1 == s.size() ||
        s.find('@', at + 1) != std::string::npos)
        return false;
    return s.find_first_of("?&#%/\\\"<>") == std::string::npos;
}

}  // namespace

std::optional<ProductConfig> ProductConfig::load(const std::filesystem::path& file, std::string& error) {
    auto text = eng::readBoundedFile(file, kMaxFileBytes, error);
    if (!text) return std::nullopt;
    return parse(*text, file.string(), error);
}

std::optional<ProductConfig> ProductConfig::parse(std::string_view text, const std::string& name,
                                                  std::string& error) {
    // Returns nullopt itself, so a check can set the error and leave parse in one statement.
    auto fail = [&](const std::string& why) -> std::optional<ProductConfig> {
        error = fmt::format("{}: {}", name, why);
        return std::nullopt;
    };
    std::string why;
    auto parsed = eng::parseJson(text, kMaxJsonDepth, why);
    if (!parsed) return fail("is not valid JSON (" + why + ")");
    const nlohmann::json& doc = *parsed;
    // doc is const, and [] on a const json must not be given a missing key, so contains has to
    // come first.
    if (!doc.is_object() || !doc.contains("product") || !doc["product"].is_object())
        return fail("product: expected an object");
    const nlohmann::json& p = doc["product"];

    ProductConfig c;
    // Pairs a JSON key with a pointer to a text member, so that one loop can look up, check and
    // store them all.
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
    // These keys must be present, but "" passes here; name, dataFolder, packageId and supportEmail
    // are refused when empty by the checks at the end.
    for (const Member& m : members) {
        auto it = p.find(m.key);
        if (it == p.end() || !it->is_string()) return fail(fmt::format("product.{}: expected text", m.key));
        c.*m.field = it->get<std::string>();
        if ((c.*m.field).size() > 512)
            return fail(fmt::format("product.{}: longer than 512 characters", m.key));
    }
    // The services' identifiers go into requests and store addresses: printable, no blanks, bounded.
    auto identifier = [&](const char* key, std::string& out) -> bool {
        auto it = p.find(key);
        // An absent key keeps the empty default, but a key that is present must be valid: null or
        // "" stops the parse.
        if (it == p.end()) return true;
        if (!it->is_string() || !plainIdentifier(it->get<std::string>())) {
            // Written out rather than left to fail, which returns an optional configuration where
            // this lambda returns a bool; the loop below adds the nullopt.
            error = fmt::format(
                "{}: product.{}: expected an identifier (printable, no blanks, at most 128 "
                "characters)",
                name, key);
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    for (auto [key, field] : {std::pair{"adMobAppId", &ProductConfig::adMobAppId},
                              std::pair{"rewardedVideoAdUnitId", &ProductConfig::rewardedVideoAdUnitId},
                              std::pair{"leaderboardId", &ProductConfig::leaderboardId},
                              std::pair{"gameServicesPackageId", &ProductConfig::gameServicesPackageId},
                              std::pair{"playServicesPackageId", &ProductConfig::playServicesPackageId}})
        if (!identifier(key, c.*field)) return std::nullopt;
    if (auto it = p.find("achievementIds"); it != p.end()) {
        // All or nothing: a list of 4 or 6 is refused, and entry i goes to slot i, so the file's
        // order decides which score each identifier stands for.
        if (!it->is_array() || it->size() != c.achievementIds.size())
            return fail("product.achievementIds: expected a list of 5 identifiers");
        for (size_t i = 0; i < c.achievementIds.size(); ++i) {
            const nlohmann::json& id = (*it)[i];
            if (!id.is_string() || !plainIdentifier(id.get<std::string>()))
                return fail(fmt::format("product.achievementIds[{}]: expected an identifier", i));
            c.achievementIds[i] = id.get<std::string>();
        }
    }
    if (auto it = p.find("videoFill"); it != p.end()) {
        // The comparison is exact, so "Always" is refused. Without the member the header's default
        // "always" stays.
        if (!it->is_string() || (*it != "always" && *it != "never" && *it != "flaky"))
            return fail("product.videoFill: expected \"always\", \"never\" or \"flaky\"");
        c.videoFill = it->get<std::string>();
    }
    if (auto it = p.find("gameServicesOffline"); it != p.end()) {
        if (!it->is_boolean()) return fail("product.gameServicesOffline: expected true or false");
        c.gameServicesOffline = it->get<bool>();
    }
    // Optional members: absent reads as empty.
    for (const Member& m : {Member{"remoteConfigUrl", &ProductConfig::remoteConfigUrl},
                            Member{"collectorUrl", &ProductConfig::collectorUrl}}) {
        auto it = p.find(m.key);
        if (it == p.end()) continue;
        if (!it->is_string()) return fail(fmt::format("product.{}: expected text", m.key));
        c.*m.field = it->get<std::string>();
        if ((c.*m.field).size() > 512)
            return fail(fmt::format("product.{}: longer than 512 characters", m.key));
    }
    if (auto it = p.find("makerGames"); it != p.end()) {
        // Nothing is cut to fit: a 17th link, or one of 513 bytes, refuses the whole file.
        if (!it->is_array() || it->size() > 16)
            return fail("product.makerGames: expected a list of at most 16 texts");
        for (const auto& link : *it) {
            if (!link.is_string() || link.get<std::string>().size() > 512)
                return fail("product.makerGames: expected a list of at most 16 texts");
            c.makerGames.push_back(link.get<std::string>());
        }
    }
    // Only these four have rules beyond type and length. packageId goes through plainName, so its
    // limit is 64 bytes, against 128 for the services' identifiers.
    if (!plainName(c.name)) return fail("product.name: expected a short printable name");
    if (!plainName(c.dataFolder)) return fail("product.dataFolder: expected a plain folder name");
    if (!plainName(c.packageId)) return fail("product.packageId: expected a plain identifier");
    if (!mailAddress(c.supportEmail))
        return fail("product.supportEmail: expected a mail address (name@domain, no blanks or ?&#%)");
    return c;
}

const ProductConfig& ProductConfig::current() {
    Installed& s = installed();
    if (!s.tried) {
        // Set before the load, so that a bad file is read and logged once and not at each call.
        s.tried = true;
        // Stands when find returns nothing; a load that fails writes its own reason over it.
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
    // Assigns into the shared object, so references taken from current stay valid and show the new
    // values. Setting tried keeps current from loading the file over them.
    Installed& s = installed();
    s.tried = true;
    s.config = std::move(config);
}

void ProductConfig::reset() {
    // Clears the object in place: a reference taken earlier still points to it, but reads defaults
    // until something fills it again.
    installed() = Installed{};
}

void ProductConfig::applyEnvironment() {
    // Tests whether the variable exists, not what it holds: one set to "" replaces the file's
    // address with an empty one.
    if (const char* url = std::getenv("VORLANA_REMOTE_CONFIG_URL")) remoteConfigUrl = url;
    if (const char* url = std::getenv("VORLANA_COLLECTOR_URL")) collectorUrl = url;
}
