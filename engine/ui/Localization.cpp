/*
 * Loads one table of texts per language and answers key lookups from the current one, falling back
 * to English and then to the key itself. loadFolder() and setLanguage() both end in
 * languageChanged(), which derives the reading direction and advances the stamp that tells callers
 * to look their texts up again. Lookups are const but record missing keys, so they write to shared
 * state and take no lock.
 */
#include "engine/ui/Localization.h"

#include <system_error>

#include "engine/base/BoundedFile.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"

namespace eng {

namespace fs = std::filesystem;

Localization& Localization::shared() {
    static Localization instance;
    return instance;
}

bool Localization::loadFolder(const fs::path& folder) {
    // The new tables are built aside and moved in at the end, so the old ones stay in use while
    // files are being read.
    std::map<std::string, Table, std::less<>> tables;
    std::error_code ec;
    std::vector<fs::path> files;
    // An error ends the listing without throwing; the files found before it are still loaded.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
    if (ec) logError("Localization: cannot list {}: {}", folder.string(), ec.message());

    for (const fs::path& file : files) {
        std::string error;
        auto text = readBoundedFile(file, kMaxTableBytes, error);
        Table table;
        if (!text || !readTable(*text, file.string(), table, error)) {
            logError("Localization: {}; skipped", error);
            continue;
        }
        // The file's stem is the language name: "German.json" becomes "German".
        tables.emplace(file.stem().string(), std::move(table));
    }

    tables_ = std::move(tables);
    // Both belong to the old tables; clearing them lets keys still missing from the new ones be
    // logged again.
    reported_.clear();
    shownAsKey_.clear();
    if (!hasLanguage(language_)) language_ = kFallbackLanguage;
    // Called even when the language stays the same, because its texts may have changed.
    languageChanged();
    if (!hasLanguage(kFallbackLanguage)) {
        logError("Localization: no {}.json in {}; keys will show as themselves", kFallbackLanguage,
                 folder.string());
        return false;
    }
    return true;
}

bool Localization::readTable(std::string_view text, const std::string& name, Table& table,
                             std::string& error) {
    // A table is one object of texts, so nothing in it nests deeper than two levels.
    auto doc = parseJson(text, 2, error);
    if (!doc || !doc->is_object()) {
        // The parser's message is read into the new text before the assignment overwrites it.
        error = fmt::format("{} is not a JSON object of texts{}", name, doc ? "" : " (" + error + ")");
        return false;
    }
    for (const auto& [key, value] : doc->items()) {
        if (value.is_string())
            table.emplace(key, value.get<std::string>());
        else
            logError("Localization: {}: \"{}\" is not text; left out", name, key);
    }
    return true;
}

void Localization::setLanguage(std::string_view name) {
    std::string chosen(name);
    if (!hasLanguage(name)) {
        logWarning("Localization: no table for language \"{}\"; using {}", name, kFallbackLanguage);
        chosen = kFallbackLanguage;
    }
    // Choosing the current language again leaves the stamp alone, so labels do no needless work.
    if (chosen == language_) return;
    language_ = std::move(chosen);
    languageChanged();
}

void Localization::languageChanged() {
    // Reset first, so a table without the direction key reads left to right.
    rightToLeft_ = false;
    if (const Table* t = table(language_))
        if (const auto it = t->find(kDirectionKey); it != t->end()) rightToLeft_ = it->second == "rtl";
    ++stamp_;
}

const std::string& Localization::text(std::string_view key) const {
    auto tableIt = tables_.find(language_);
    if (tableIt != tables_.end())
        if (auto it = tableIt->second.find(key); it != tableIt->second.end()) return it->second;

    // Keys are remembered without their language: one logged as missing in German is not logged
    // again after a switch to French.
    const bool firstTime = reported_.emplace(key).second;
    auto english = tables_.find(kFallbackLanguage);
    if (english != tables_.end())
        if (auto it = english->second.find(key); it != english->second.end()) {
            if (firstTime)
                logWarning("Localization: \"{}\" has no {} text; showing the English one", key, language_);
            return it->second;
        }
    if (firstTime) {
        if (language_ == kFallbackLanguage)
            logWarning("Localization: \"{}\" has no English text; showing the key", key);
        else
            logWarning("Localization: \"{}\" has no text in {} nor in English; showing the key", key,
                       language_);
    }
    // The result is a reference, so the key needs a stored copy that outlives the caller's view.
    // Map nodes do not move, so earlier references survive later insertions.
    auto shown = shownAsKey_.find(key);
    if (shown == shownAsKey_.end()) shown = shownAsKey_.emplace(std::string(key), std::string(key)).first;
    return shown->second;
}

std::vector<std::string> Localization::languages() const {
    std::vector<std::string> names;
    for (const auto& [name, table] : tables_) names.push_back(name);
    return names;
}

const Localization::Table* Localization::table(std::string_view language) const {
    auto it = tables_.find(language);
    return it == tables_.end() ? nullptr : &it->second;
}

}  // namespace eng
