#pragma once
// The game-services account: sign-in, the leaderboard of race scores and five score achievements. One
// instance, reached through Instance(). Every call but Authenticate and SignOut does nothing unless the
// player is signed in.
//
// The phone's game-services client plugs in through setClient. The desktop has none, so the player is
// never signed in and nothing is posted; the race's local best score and cash do not depend on it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "services/ServiceEvent.h"

using GPGSAuthenticateSuccessHandler = std::function<void()>;
using GPGSAuthenticateFailedHandler = std::function<void()>;

class GPGSManager {
public:
    // What the platform's game-services client offers.
    class Client {
    public:
        virtual ~Client() = default;
        virtual bool isSignedIn() = 0;
        virtual void setDebugLog(bool on) = 0;
        virtual void setDefaultLeaderboard(std::string_view leaderboardId) = 0;
        // Answers once, on the game thread: true when the local user is signed in.
        virtual void signIn(std::function<void(bool success)> done) = 0;
        virtual void signOut() = 0;
        virtual void reportScore(int64_t score, std::string_view leaderboardId) = 0;      // outcome ignored
        virtual void reportProgress(std::string_view achievementId, double percent) = 0;  // outcome ignored
        virtual void showLeaderboardUI() = 0;
        virtual void showAchievementsUI() = 0;
    };

    struct Achievement {
        int minScore;         // unlocked by a race score of at least this
        std::string_view id;  // the game-services identifier (product configuration)
    };
    // Ascending by score.
    static constexpr std::array<Achievement, 5> ACHIEVEMENTS = {{
        {250, "achievement_first_250"},
        {500, "achievement_second_500"},
        {1000, "achievement_third_1000"},
        {2000, "achievement_fourth_2000"},
        {5000, "achievement_fifth_5000"},
    }};

    static GPGSManager& Instance();

    static inline ServiceEvent authenticateSuccess;
    static inline ServiceEvent authenticateFailed;

    std::string defaultLeaderBoardID = "leaderboard_best_score";  // product configuration
    bool savedGamesEnabled = false;                               // the cloud saves are not used

    // Installs the platform's client (null: none). Not owned.
    void setClient(Client* client) { client_ = client; }

    void Authenticate();
    bool Authenticated() const;
    bool Authenticating() const { return mAuthenticating; }
    void SignOut();
    void ShowLeaderboardUI();
    void ShowAchievementsUI();
    void PostToLeaderboard(int score);
    void UnlockAchievement(std::string_view achId);
    // Unlocks, in ascending order, every achievement whose score the race reached.
    void ScoreAchievements(int score);

private:
    Client* client_ = nullptr;
    bool mAuthenticating = false;
};
