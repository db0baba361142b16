#include "services/GPGSManager.h"

#include "engine/core/Log.h"

GPGSManager& GPGSManager::Instance() {
    static GPGSManager sInstance;
    return sInstance;
}

void GPGSManager::Authenticate() {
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
    mAuthenticating = true;
    client_->signIn([this](bool success) {
        mAuthenticating = false;
        (success ? authenticateSuccess : authenticateFailed).raise();
    });
}

bool GPGSManager::Authenticated() const {
    return client_ && client_->isSignedIn();
}

void GPGSManager::SignOut() {
    if (client_) client_->signOut();
}

void GPGSManager::ShowLeaderboardUI() {
    if (Authenticated()) client_->showLeaderboardUI();
}

void GPGSManager::ShowAchievementsUI() {
    if (Authenticated()) client_->showAchievementsUI();
}

void GPGSManager::PostToLeaderboard(int score) {
    if (Authenticated()) client_->reportScore(static_cast<int64_t>(score), defaultLeaderBoardID);
}

void GPGSManager::UnlockAchievement(std::string_view achId) {
    if (Authenticated()) client_->reportProgress(achId, 100.0);
}

// Repeated at every game over; unlocking one that is already unlocked is the platform's business.
void GPGSManager::ScoreAchievements(int score) {
    for (const Achievement& a : ACHIEVEMENTS)
        if (score >= a.minScore) UnlockAchievement(a.id);
}
