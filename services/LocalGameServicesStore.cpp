/*
 * Loads two JSON files into memory on construction, then answers from memory and rewrites a file
 * after each accepted change. Both loaders take the same path: read the bytes, parse them, check
 * the entries, and only then replace the member, so one bad entry rejects the whole file. Posting
 * and unlocking change the member first and save afterwards. The search in postScore relies on
 * scores_ being sorted best first and no longer than MAX_SCORES, which loading and posting both
 * maintain.
 */
#include "services/LocalGameServicesStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "save/DateConversion.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxText = 32;  // a date's text

// The whole file; nullopt when there is none. A file that cannot be read whole (a link, too large) is
// reported in `unusable`.
std::optional<std::string> readStored(const fs::path& file, std::string& unusable) {
    std::error_code ec;
    // symlink_status looks at the link itself, so even a link to nowhere counts as present and
    // goes on to the reader instead of passing for "no file yet".
    if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;
    std::optional<std::string> bytes =
        eng::readFileNoFollow(file, LocalGameServicesStore::MAX_FILE_BYTES, &unusable);
    if (!bytes && unusable.empty()) unusable = "cannot be read";
    return bytes;
}

// A new file beside the target, synced, renamed over it, then the folder synced: a crash or power cut
// leaves the old contents or the new, never a mix.
bool writeAtomically(const fs::path& file, const std::string& bytes, std::string& error) {
    std::error_code ec;
    // The new file is created beside the target, so the folder has to exist first.
    fs::create_directories(file.parent_path(), ec);
    return eng::writeFileAtomically(file, bytes, &error);
}

// Tests length and characters, not the calendar: up to 32 characters from 0x21 to 0x7e, which the
// 19 characters of dateText satisfy. The type check comes first because get_ref throws on a value
// that is not a string.
bool plainDate(const nlohmann::json& v) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    return s.size() <= kMaxText &&
           std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// Sets a file that cannot be used aside beside itself, so it is never lost and never read again.
void setAside(const fs::path& file, const std::string& why) {
    std::error_code ec;
    const fs::path aside = file.string() + ".bad";
    fs::rename(file, aside, ec);
    eng::logWarning("Game services (desktop): {} {}; kept as {} and started afresh", file.string(), why,
                    ec ? "(could not be moved)" : aside.filename().string());
}

}  // namespace

LocalGameServicesStore::LocalGameServicesStore(fs::path folder,
                                               const std::array<std::string, 5>& achievementIds)
    : folder_(std::move(folder)) {
    // The ids must be in place before loadAchievements runs, as it matches the stored entries
    // against them.
    for (size_t i = 0; i < achievements_.size(); ++i) achievements_[i].id = achievementIds[i];
    loadScores();
    loadAchievements();
}

// Zero padding gives fixed-width fields: 5 March 2026, 9:07:03 becomes "2026-03-05T09:07:03".
std::string LocalGameServicesStore::dateText(const DateTime& when) {
    const DateTime::Civil c = when.civil();
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour, c.minute,
                       c.second);
}

void LocalGameServicesStore::loadScores() {
    const fs::path f = file("leaderboard.json");
    std::string unusable;
    std::optional<std::string> bytes = readStored(f, unusable);
    // A missing file and an unreadable one both come back as nullopt; only `unusable` tells them
    // apart, so it is tested first.
    if (!unusable.empty()) return setAside(f, "cannot be read whole (" + unusable + ")");
    if (!bytes) return;  // nothing posted yet
    // With exceptions off, broken JSON yields a discarded value. That is not an object, so it ends
    // in the same setAside as a wrong shape.
    const nlohmann::json doc = nlohmann::json::parse(*bytes, nullptr, false);
    const nlohmann::json* list = doc.is_object() && doc.contains("scores") ? &doc["scores"] : nullptr;
    if (!list || !list->is_array()) return setAside(f, "does not hold a leaderboard");
    std::vector<Score> read;
    for (const nlohmann::json& e : *list) {
        // The order matters: operator[] on a const object requires the key to exist, so contains
        // goes before each access and the type test before get.
        if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer() ||
            !e.contains("date") || !plainDate(e["date"]) || e["score"].get<int64_t>() < 0)
            return setAside(f, "holds an entry that is not a score with its date");
        read.push_back({e["score"].get<int64_t>(), e["date"].get<std::string>()});
    }
    // Restores the order postScore needs, whatever order the file had. Being stable, it leaves
    // equal scores as saved, the older one first.
    std::stable_sort(read.begin(), read.end(),
                     [](const Score& a, const Score& b) { return a.score > b.score; });
    if (read.size() > MAX_SCORES) read.resize(MAX_SCORES);
    scores_ = std::move(read);
}

void LocalGameServicesStore::loadAchievements() {
    const fs::path f = file("achievements.json");
    std::string unusable;
    std::optional<std::string> bytes = readStored(f, unusable);
    if (!unusable.empty()) return setAside(f, "cannot be read whole (" + unusable + ")");
    if (!bytes) return;
    const nlohmann::json doc = nlohmann::json::parse(*bytes, nullptr, false);
    const nlohmann::json* list =
        doc.is_object() && doc.contains("achievements") ? &doc["achievements"] : nullptr;
    if (!list || !list->is_array()) return setAside(f, "does not hold the achievements");
    // Filled as a copy that already holds the known ids, so returning at a bad entry leaves every
    // achievement locked.
    std::array<Achievement, 5> read = achievements_;
    for (const nlohmann::json& e : *list) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("date") ||
            !plainDate(e["date"]))
            return setAside(f, "holds an entry that is not an achievement with its date");
        // Achievements the game no longer knows are dropped with the next write.
        for (Achievement& a : read)
            if (a.id == e["id"].get<std::string>()) {
                // If an id is listed twice, the later entry's date wins.
                a.unlocked = true;
                a.date = e["date"].get<std::string>();
            }
    }
    achievements_ = std::move(read);
}

size_t LocalGameServicesStore::postScore(int64_t score, const DateTime& when) {
    if (score < 0) return 0;
    // Finds the first strictly lower score. With 900, 700, 700, 500 on the board, a new 700 stops
    // at 500 (index 3) and ranks 4, below its equals.
    auto at =
        std::find_if(scores_.begin(), scores_.end(), [score](const Score& s) { return s.score < score; });
    const size_t rank = static_cast<size_t>(at - scores_.begin()) + 1;
    // On a full board a score that beats nothing gets rank 11 and leaves here, with no change and
    // no write.
    if (rank > MAX_SCORES) return 0;
    scores_.insert(at, {score, dateText(when)});
    // Only the old last entry can fall off, since the new one sits at rank 10 or better.
    if (scores_.size() > MAX_SCORES) scores_.resize(MAX_SCORES);
    saveScores();
    return rank;
}

bool LocalGameServicesStore::unlock(std::string_view id, const DateTime& when) {
    // Skipping empty ids keeps an unnamed slot from being unlocked by an empty argument.
    for (Achievement& a : achievements_)
        if (!a.id.empty() && a.id == id) {
            if (a.unlocked) return false;
            a.unlocked = true;
            a.date = dateText(when);
            saveAchievements();
            return true;
        }
    return false;
}

void LocalGameServicesStore::saveScores() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Score& s : scores_) list.push_back({{"score", s.score}, {"date", s.date}});
    std::string error;
    // A failed write is only logged. The score stays in memory, and the next save writes the full
    // list again.
    if (!writeAtomically(file("leaderboard.json"), nlohmann::json{{"scores", list}}.dump(1) + "\n", error))
        eng::logError("Game services (desktop): the leaderboard was not saved: {}", error);
}

void LocalGameServicesStore::saveAchievements() const {
    nlohmann::json list = nlohmann::json::array();
    // Locked achievements are left out; on loading, an id missing from the file simply stays
    // locked.
    for (const Achievement& a : achievements_)
        if (a.unlocked) list.push_back({{"id", a.id}, {"date", a.date}});
    std::string error;
    if (!writeAtomically(file("achievements.json"), nlohmann::json{{"achievements", list}}.dump(1) + "\n",
                         error))
        eng::logError("Game services (desktop): the achievements were not saved: {}", error);
}
