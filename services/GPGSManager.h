#pragma once
// The game-services account: sign-in, the leaderboard of race scores and five score achievements. One
// instance, reached through Instance(). Every call but Authenticate and SignOut does nothing unless the
// player is signed in. The identifiers come from the product configuration.
//
// The platform's game-services client plugs in through setClient (the desktop's is
// DesktopGameServices). Its sign-in may answer on any thread; the answer is handed to the game thread
// before the sign-in events are raised.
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
        // The services become the application's social platform, with this leaderboard as the one its
        // leaderboard screen shows first.
        virtual void setDefaultLeaderboard(std::string_view leaderboardId) = 0;
        // Answers once, on any thread: true when the local user is signed in.
        virtual void signIn(std::function<void(bool success)> done) = 0;
        virtual void signOut() = 0;
        virtual void reportScore(int64_t score, std::string_view leaderboardId) = 0;      // outcome ignored
        virtual void reportProgress(std::string_view achievementId, double percent) = 0;  // outcome ignored
        virtual void showLeaderboardUI() = 0;
        virtual void showAchievementsUI() = 0;
    };

    // The race score that unlocks each achievement, ascending; achievementIds holds their identifiers.
    static constexpr std::array<int, 5> ACHIEVEMENT_SCORES = {250, 500, 1000, 2000, 5000};

    static GPGSManager& Instance();

    static inline ServiceEvent authenticateSuccess;
    static inline ServiceEvent authenticateFailed;

    std::string defaultLeaderBoardID;           // product configuration
    std::array<std::string, 5> achievementIds;  // product configuration, in ACHIEVEMENT_SCORES' order
    bool savedGamesEnabled = false;             // the cloud saves are not used

    GPGSManager();

    // Installs the platform's client (null: none). Not owned. A sign-in under way with the client
    // before is forgotten: its answer is ignored.
    void setClient(Client* client) {
        client_ = client;
        mAuthenticating = false;
        ++signIns_;
    }
    Client* client() const { return client_; }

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
    void signInAnswered(bool success);

    Client* client_ = nullptr;
    bool mAuthenticating = false;
    uint32_t signIns_ = 0;  // a new client makes the answer of an older sign-in stale
};
