/*
 * Guards and forwards game-services requests to the installed client, which holds the signed-in
 * state itself. A sign-in runs from Authenticate() through the client's callback and
 * GameThreadQueue to signInAnswered(), which raises one of the two events. Scores and achievements
 * pass only while signed in and outside a replay.
 */
#include "services/GPGSManager.h"

#include "core/ProductConfig.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "services/GameThreadQueue.h"

GPGSManager& GPGSManager::Instance() {
    static GPGSManager sInstance;
    return sInstance;
}

GPGSManager::GPGSManager()
    : defaultLeaderBoardID(ProductConfig::current().leaderboardId),
      achievementIds(ProductConfig::current().achievementIds) {}

void GPGSManager::Authenticate() {
    // A repeated call raises neither event, so a listener that needs an outcome must already be
    // attached to the first one.
    if (Authenticated() || mAuthenticating) {
        eng::logWarning("Ignoring repeated call to Authenticate().");
        return;
    }
    if (!client_) {
        eng::logInfo("GPGSManager: no game services on this platform; not signed in");
        authenticateFailed.raise();
        return;
    }
    client_->setDebugLog(true);
    client_->setDefaultLeaderboard(defaultLeaderBoardID);
    // Set before signIn(), because a client that answers on the game thread at once reaches
    // signInAnswered() inside that call.
    mAuthenticating = true;
    const uint32_t signIn = ++signIns_;
    client_->signIn([this, signIn](bool success) {
        GameThreadQueue::shared().runOnGameThread([this, signIn, success] {
            // If setClient() ran in between, signIns_ has moved on, say from 1 to 2, and the
            // answer numbered 1 is dropped.
            if (signIn == signIns_) signInAnswered(success);
        });
    });
}

void GPGSManager::signInAnswered(bool success) {
    mAuthenticating = false;
    (success ? authenticateSuccess : authenticateFailed).raise();
}

bool GPGSManager::Authenticated() const {
    return client_ && client_->isSignedIn();
}

void GPGSManager::SignOut() {
    if (!client_) return;
    client_->signOut();
}

void GPGSManager::ShowLeaderboardUI() {
    if (Authenticated()) client_->showLeaderboardUI();
}

void GPGSManager::ShowAchievementsUI() {
    if (Authenticated()) client_->showAchievementsUI();
}

// A race shown again as a replay was posted when it was played: its score and achievements are not sent
// a second time.
void GPGSManager::PostToLeaderboard(int score) {
    if (Authenticated() && !eng::Device::showingReplay())
        client_->reportScore(static_cast<int64_t>(score), defaultLeaderBoardID);
}

void GPGSManager::UnlockAchievement(std::string_view achId) {
    if (Authenticated() && !eng::Device::showingReplay()) client_->reportProgress(achId, 100.0);
}

// Repeated at every game over; unlocking one that is already unlocked is the platform's business.
void GPGSManager::ScoreAchievements(int score) {
    // A score of 1200 unlocks the first three entries (250, 500, 1000); a score equal to a
    // threshold counts.
    for (size_t i = 0; i < ACHIEVEMENT_SCORES.size(); ++i)
        if (score >= ACHIEVEMENT_SCORES[i]) UnlockAchievement(achievementIds[i]);
}
