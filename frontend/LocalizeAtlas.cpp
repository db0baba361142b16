/*
 * Picks the language of the game's texts and hands out labels in it. awake calls chooseLanguage,
 * which loads the tables if needed and then sets the language in the shared Localization object.
 * The getters read from that same object, so the tables and the language must be in place before
 * they are called.
 */
#include "frontend/LocalizeAtlas.h"

#include <array>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Assets.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Localization.h"
#include "save/SaveGameManager.h"

ENG_COMPONENT(LocalizeAtlas) {}

namespace {

// Device languages (ISO 639-1 codes) with a table of their own; every other language gets English.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> LANGUAGE_BY_CODE = {{
    {"ar", "Arabic"},
    {"nl", "Dutch"},
    {"fr", "French"},
    {"de", "German"},
    {"hu", "Hungarian"},
    {"it", "Italian"},
    {"pl", "Polish"},
    {"pt", "Brazilian_Portuguese"},
    {"ru", "Russian"},
    {"es", "Spanish"},
    {"sv", "Swedish"},
    {"tr", "Turkish"},
}};

constexpr std::string_view MAIL_SUBJECT_TEXT = "Suggestion/Bug Report from user:";

void ensureTablesLoaded() {
    eng::Localization& l10n = eng::Localization::shared();
    // Tables loaded earlier are kept, so creating the component again in another scene costs no
    // second load.
    if (l10n.loaded()) return;
    // English.json serves to find the folder; the whole folder is then handed to the loader.
    if (auto english = eng::Assets::find("localization/English.json"))
        l10n.loadFolder(english->parent_path());
    else
        eng::logError("LocalizeAtlas: no localization/English.json under the assets; labels show their keys");
}

}  // namespace

void LocalizeAtlas::awake() {
    chooseLanguage();
}

void LocalizeAtlas::chooseLanguage() {
    ensureTablesLoaded();
    eng::Localization& l10n = eng::Localization::shared();
    const std::string stored = SaveGameManager::getLanguage();
    if (stored.empty()) {
        l10n.setLanguage(languageForLocale(eng::Device::locale()));
        // Saves the language in effect after setLanguage rather than the one asked for.
        SaveGameManager::saveLanguage(l10n.language());
    } else {
        l10n.setLanguage(stored);
    }
}

std::string LocalizeAtlas::languageForLocale(std::string_view locale) {
    // Keeps what stands before the first separator: "pt_BR" gives "pt", "de-AT" gives "de"; with
    // no separator the whole string stays.
    std::string code(locale.substr(0, locale.find_first_of("_-.@")));
    // Lowers ASCII letters by hand, so the result does not depend on the C locale, and "FR" finds
    // "fr".
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [known, name] : LANGUAGE_BY_CODE)
        if (code == known) return std::string(name);
    return std::string(eng::Localization::kFallbackLanguage);
}

std::string LocalizeAtlas::fillPlaceholders(std::string_view text,
                                            std::initializer_list<std::string_view> args) {
    std::string out(text);
    int number = 1;
    for (std::string_view arg : args) {
        // For "%1 of %2" with "3" and "5" the first pass gives "3 of %2", the second "3 of 5"; a
        // mark without an argument stays in the text.
        const std::string mark = "%" + std::to_string(number++);
        // Left to right, continuing after each inserted argument, so an argument is never searched again.
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + arg.size()))
            out.replace(at, mark.size(), arg);
    }
    return out;
}

std::string LocalizeAtlas::getLabel(std::string_view key, std::initializer_list<std::string_view> args) {
    const std::string& text = eng::Localization::shared().text(key);
    return args.size() == 0 ? text : fillPlaceholders(text, args);
}

std::string LocalizeAtlas::getLoadingLabel() {
    return getLabel("label_loading");
}
std::string LocalizeAtlas::getGoLabel() {
    return getLabel("label_go");
}
std::string LocalizeAtlas::getRewardLabel(int reward) {
    // The temporary string lives until the full expression ends, and getLabel returns a string of
    // its own, so the view in the list stays valid long enough.
    return getLabel("label_reward", {std::to_string(reward)});
}
std::string LocalizeAtlas::getVungleNoRewardLabel() {
    return getLabel("label_vungle_no_reward");
}
std::string LocalizeAtlas::getWaitingLabel() {
    return getLabel("label_waiting");
}

std::string LocalizeAtlas::getMailSubjectLabel() {
    if (eng::Localization::shared().language() == "Turkish") return getLabel("label_mail_subject");
    return std::string(MAIL_SUBJECT_TEXT);
}
