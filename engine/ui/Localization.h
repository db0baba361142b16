#pragma once
// Localization tables: one table of texts per language, loaded from "<folder>/<LanguageName>.json" (a
// JSON object of key -> text), and the current language, chosen by its table name. A key missing from
// the current table shows the English text, and a key missing there too shows the key itself; each
// missing key is logged once. A language with no table falls back to English.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Localization {
public:
    using Table = std::map<std::string, std::string, std::less<>>;
    static constexpr std::string_view kFallbackLanguage = "English";

    // The service the game and its labels use.
    static Localization& shared();

    // Replaces every table with those of `folder`. A file that is not a JSON object is logged and skipped;
    // an entry whose value is not text is logged and left out. The current language is kept when the new
    // tables have it, else it becomes English. False (logged) when there is no English table.
    bool loadFolder(const std::filesystem::path& folder);
    // One table's text, as loadFolder reads each file (`name` names it in messages). False with `error`
    // set when it is not a JSON object; entries that are not text are logged and left out.
    static bool readTable(std::string_view text, const std::string& name, Table& table, std::string& error);
    // A table file larger than this is skipped (the largest holds a few kilobytes).
    static constexpr size_t kMaxTableBytes = 1u << 20;
    bool loaded() const { return !tables_.empty(); }

    // Chooses the current language by table name; an unknown name is logged and gives English.
    void setLanguage(std::string_view name);
    const std::string& language() const { return language_; }
    // Whether the current language reads right to left: its table says "@direction": "rtl".
    bool rightToLeft() const { return rightToLeft_; }
    static constexpr std::string_view kDirectionKey = "@direction";

    // The text of `key` in the current language (see the fallbacks above). The reference stays valid
    // until the next loadFolder.
    const std::string& text(std::string_view key) const;

    bool hasLanguage(std::string_view name) const { return tables_.find(name) != tables_.end(); }
    std::vector<std::string> languages() const;
    const Table* table(std::string_view language) const;  // null when not loaded

    // Changes whenever the language or the tables change, so labels look their text up again only then.
    uint64_t stamp() const { return stamp_; }

private:
    void languageChanged();

    std::map<std::string, Table, std::less<>> tables_;
    std::string language_{kFallbackLanguage};
    bool rightToLeft_ = false;
    uint64_t stamp_ = 1;
    // Keys already reported missing (with the text shown for them when neither table has one).
    mutable std::set<std::string, std::less<>> reported_;
    mutable Table shownAsKey_;
};

}  // namespace eng
