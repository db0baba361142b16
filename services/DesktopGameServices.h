#pragma once
// The desktop's game services: a stand-in for a phone's game-services client that signs the local
// player in under their desktop profile, keeps the leaderboard and the achievements in the data folder
// (LocalGameServicesStore) and shows them on in-game screens ("ui/game_services_leaderboard",
// "ui/game_services_achievements", see GameServicesScreen) that the back key closes.
//
// Sign-in is answered from the services' worker thread 0.8 s (real time) after it was asked for. With
// `offline` every sign-in fails, so the failure paths of the menu and the results can be tried.
// The platform's host (DesktopServices) calls tick() once a frame and offers it the back key.
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Handle.h"
#include "services/DesktopWorker.h"
#include "services/GPGSManager.h"
#include "services/LocalGameServicesStore.h"

namespace eng {
class World;
}
class GameServicesScreen;

class DesktopGameServices final : public GPGSManager::Client {
public:
    static constexpr double SIGN_IN_SECONDS = 0.8;
    static constexpr const char* LEADERBOARD_MODEL = "ui/game_services_leaderboard";
    static constexpr const char* ACHIEVEMENTS_MODEL = "ui/game_services_achievements";

    // The store is read from `folder` at once; the identifiers are those of the product configuration.
    DesktopGameServices(eng::World& world, std::filesystem::path folder, std::string leaderboardId,
                        const std::array<std::string, 5>& achievementIds, bool offline);
    ~DesktopGameServices() override;

    bool isSignedIn() override { return signedIn_; }
    bool signedIn() const { return signedIn_; }
    void setDebugLog(bool on) override { debugLog_ = on; }
    void setDefaultLeaderboard(std::string_view leaderboardId) override;
    void signIn(std::function<void(bool success)> done) override;
    void signOut() override;
    void reportScore(int64_t score, std::string_view leaderboardId) override;
    void reportProgress(std::string_view achievementId, double percent) override;
    void showLeaderboardUI() override;
    void showAchievementsUI() override;

    // Game thread, once a frame: the sign-ins answered by now.
    void tick(double realNow);
    // The back key while a services screen is up belongs to it: true when taken (it closes the screen).
    bool takeBackKey();
    GameServicesScreen* screen() const;

    bool offline() const { return offline_; }
    void setOffline(bool offline) { offline_ = offline; }
    const std::string& playerName() const { return playerName_; }  // once signed in
    const LocalGameServicesStore& store() const { return store_; }
    size_t lastRank() const { return lastRank_; }  // of the last score posted; 0 if it made no place

    // The local player's name for the services: the account's full name, else its login, else "Player".
    static std::string localProfileName();

private:
    void openScreen(const char* model);

    eng::World& world_;
    std::string leaderboardId_;
    std::atomic<bool> signedIn_{false};
    bool offline_;
    bool debugLog_ = false;
    std::string playerName_;
    LocalGameServicesStore store_;
    size_t lastRank_ = 0;
    eng::Handle<GameServicesScreen> screen_;
    DesktopWorker worker_{"game services"};  // last: joined before the rest goes
};
