#pragma once
// What the desktop's game services keep for the local player, in the data folder's "game_services"
// folder: the leaderboard (the best race scores with their dates, "leaderboard.json") and the five
// achievements with the date each was unlocked ("achievements.json"). Every change is written at once,
// atomically (a new file renamed over the old one), so a crash leaves the old file or the new one.
//
// A file that does not parse, or holds values of the wrong kind, is set aside beside itself (".bad")
// and the store starts that part afresh, saying so once in the log. Nothing else is touched.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct DateTime;

class LocalGameServicesStore {
public:
    static constexpr size_t MAX_SCORES = 10;  // kept on the leaderboard
    static constexpr size_t MAX_FILE_BYTES = 64 * 1024;

    struct Score {
        int64_t score = 0;
        std::string date;  // local date and time, "2026-12-24T10:15:02"
    };
    struct Achievement {
        std::string id;
        bool unlocked = false;
        std::string date;  // when it was first unlocked; empty while locked
    };

    // The store reads its files at once; `achievementIds` are the five the game knows.
    LocalGameServicesStore(std::filesystem::path folder, const std::array<std::string, 5>& achievementIds);

    // A race score: kept when it is among the best MAX_SCORES (best first; an equal score ranks below
    // the older one). Returns its rank from 1, or 0 when it did not make the board.
    size_t postScore(int64_t score, const DateTime& when);
    // Unlocks a known achievement; false for an unknown one or one already unlocked (its date stays).
    bool unlock(std::string_view id, const DateTime& when);

    const std::vector<Score>& scores() const { return scores_; }
    const std::array<Achievement, 5>& achievements() const { return achievements_; }
    const std::filesystem::path& folder() const { return folder_; }

    static std::string dateText(const DateTime& when);  // "2026-12-24T10:15:02"

private:
    void loadScores();
    void loadAchievements();
    void saveScores() const;
    void saveAchievements() const;
    std::filesystem::path file(const char* name) const { return folder_ / name; }

    std::filesystem::path folder_;
    std::vector<Score> scores_;
    std::array<Achievement, 5> achievements_;
};
