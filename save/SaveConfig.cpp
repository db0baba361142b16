/*
 * Reads the save part of the product configuration and keeps one checked copy for the whole
 * program. load() reads the file and hands its text to parse(), which builds a complete SaveConfig
 * or logs the first problem and gives nullopt, so a half-filled one is never seen. current() loads
 * on first use and remembers the outcome, good or bad, in one static state that setCurrent() and
 * reset() also change. Pointers from current() lead into that state, so neither call may happen
 * while one is still in use.
 */
#include "save/SaveConfig.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "engine/core/BoundedFile.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"

namespace {

// `tried` tells "not loaded yet" from "loaded and found unusable"; both have an empty config.
struct Installed {
    bool tried = false;
    std::optional<SaveConfig> config;
};

// The same file as the product configuration: a few short texts.
constexpr size_t kMaxFileBytes = 1u << 20;
// The values read here lie three objects deep, so 16 leaves room for other parts of the file.
constexpr int kMaxJsonDepth = 16;

Installed& installed() {
    static Installed state;
    return state;
}

bool allLowerLetters(std::string_view s) {
    for (char c : s)
        if (c < 'a' || c > 'z') return false;
    return true;
}

bool allLowerLettersOrDigits(std::string_view s) {
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Problems with the alphabet, or empty when it is usable.
std::string alphabetProblem(std::string_view a) {
    if (a.size() != 65) return fmt::format("has {} symbols instead of 65", a.size());
    std::set<char> seen;
    for (char c : a) {
        // A non-ASCII byte fails here whether char is signed (negative, below 0x20) or unsigned
        // (above 0x7E). Coming before the duplicate test, this keeps unprintable symbols out of
        // its message.
        if (c < 0x20 || c > 0x7E) return "holds a symbol that is not printable ASCII";
        if (!seen.insert(c).second) return fmt::format("holds '{}' twice", c);
    }
    return {};
}

}  // namespace

std::optional<SaveConfig> SaveConfig::load(const std::filesystem::path& file) {
    std::string error;
    auto text = eng::readBoundedFile(file, kMaxFileBytes, error);
    if (!text) {
        eng::logError("Save config {}; protected values stay at their defaults", error);
        return std::nullopt;
    }
    return parse(*text, file.string());
}

std::optional<SaveConfig> SaveConfig::parse(std::string_view text, const std::string& name) {
    auto fail = [&](std::string_view what) -> std::optional<SaveConfig> {
        eng::logError("Save config {}: {}; protected values stay at their defaults", name, what);
        return std::nullopt;
    };
    std::string why;
    auto parsed = eng::parseJson(text, kMaxJsonDepth, why);
    if (!parsed) return fail("is not valid JSON (" + why + ")");
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("save") || !doc["save"].is_object())
        return fail("has no \"save\" object");
    const nlohmann::json& save = doc["save"];

    // Presence is tested before indexing because operator[] on a const json object needs an
    // existing key. A missing section, a missing name and a non-text value all give nullopt.
    auto textAt = [](const nlohmann::json& parent, const char* section,
                     const char* name) -> std::optional<std::string> {
        if (!parent.contains(section) || !parent[section].is_object()) return std::nullopt;
        const nlohmann::json& s = parent[section];
        if (!s.contains(name) || !s[name].is_string()) return std::nullopt;
        return s[name].get<std::string>();
    };

    // Filled field by field, but returned only after the last check passes.
    SaveConfig c;
    for (auto [name, out] : {std::pair{"valueKey", &c.valueKey}, std::pair{"controlKey", &c.controlKey}}) {
        auto v = textAt(save, "cipher", name);
        if (!v) return fail(fmt::format("save/cipher/{} is missing or not text", name));
        if (v->size() != 9 || !allLowerLetters(*v))
            return fail(fmt::format("save/cipher/{} is not 9 lower-case letters", name));
        *out = *v;
    }
    if (c.valueKey == c.controlKey) return fail("save/cipher/valueKey and controlKey are the same");
    auto alphabet = textAt(save, "cipher", "alphabet");
    if (!alphabet) return fail("save/cipher/alphabet is missing or not text");
    if (std::string problem = alphabetProblem(*alphabet); !problem.empty())
        return fail("save/cipher/alphabet " + problem);
    c.alphabet = *alphabet;

    const std::pair<const char*, std::string*> ids[] = {
        {"TIMES_PLAYED", &c.TIMES_PLAYED},
        {"TOTAL_MONEY_NEW", &c.TOTAL_MONEY_NEW},
        {"HAS_CAR_1", &c.HAS_CAR_1},
        {"HAS_CAR_2", &c.HAS_CAR_2},
        {"HAS_CAR_3", &c.HAS_CAR_3},
        {"HAS_CAR_4", &c.HAS_CAR_4},
        {"AGREEMENT", &c.AGREEMENT},
        {"WILL_AUTH_GOOGLE", &c.WILL_AUTH_GOOGLE},
        {"FIRST_PLAYED_DATE", &c.FIRST_PLAYED_DATE},
    };
    std::set<std::string> seen;
    for (auto [name, out] : ids) {
        auto v = textAt(save, "identifiers", name);
        if (!v) return fail(fmt::format("save/identifiers/{} is missing or not text", name));
        // string_view compares the characters, where == on two char pointers would compare
        // addresses. A 12-character TIMES_PLAYED is refused just as an 11-character AGREEMENT is.
        size_t length = std::string_view(name) == "TIMES_PLAYED" ? 11 : 12;
        if (v->size() != length || !allLowerLettersOrDigits(*v))
            return fail(
                fmt::format("save/identifiers/{} is not {} lower-case letters and digits", name, length));
        // Two facts under one identifier would overwrite each other in storage.
        if (!seen.insert(*v).second)
            return fail(fmt::format("save/identifiers/{} repeats another identifier", name));
        *out = *v;
    }
    return c;
}

const SaveConfig* SaveConfig::current() {
    Installed& s = installed();
    if (!s.tried) {
        // Set before loading, so a failed load is neither repeated nor logged again by later
        // calls.
        s.tried = true;
        if (auto file = eng::Assets::find("config/product.json"))
            s.config = load(*file);
        else
            eng::logError(
                "Save config: no config/product.json under the assets; protected values stay at their "
                "defaults");
    }
    return s.config ? &*s.config : nullptr;
}

void SaveConfig::setCurrent(std::optional<SaveConfig> config) {
    Installed& s = installed();
    // Marks even nullopt as final, so current() stays null without looking for the file.
    s.tried = true;
    s.config = std::move(config);
}

void SaveConfig::reset() {
    installed() = Installed{};
}
