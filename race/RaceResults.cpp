#include "race/RaceResults.h"

#include <fmt/format.h>
#include <cmath>

#include "audio/SoundManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "frontend/LocalizeAtlas.h"
#include "race/HUDManager.h"
#include "save/SaveGameManager.h"
#include "services/GPGSManager.h"
#include "services/MyVideoAdManager.h"

int RaceResults::finalize(float score) {
    // nearbyint rounds in the current mode, which is to nearest with ties to even.
    const double rounded = std::nearbyint(static_cast<double>(score));
    if (!(rounded >= 0)) return 0;  // the score only grows from 0; NaN reads as 0
    return rounded > 2147483647.0 ? 2147483647 : static_cast<int>(rounded);
}

void RaceResults::playGameOverScreen() {
    SaveGameManager::incrementTimesPlayed();
    HUDManager::show(hud_.ui.gameOverPanel, true);
    HUDManager::show(hud_.ui.watchAndShareButton, false);
    hud_.cover.fadeBlackIn(SLIDE_TIME);
    finalizedScore = finalize(HUDManager::curScore);
    if (eng::UILabel* label = hud_.ui.finalScore.get()) label->text = fmt::format("{}", finalizedScore);
    // The best score as it stands with this race (it is saved once the panel is up) and the new cash.
    const float best = SaveGameManager::getBestSprintScoreNormal();
    const bool newBest = static_cast<float>(finalizedScore) > best;
    if (eng::UILabel* label = hud_.ui.bestScoreValue.get())
        label->text = fmt::format("{}", newBest ? finalizedScore : finalize(best));
    HUDManager::show(hud_.ui.newBestBanner, newBest);
    SaveGameManager::increaseTotalMoney(finalizedScore);
    if (eng::UILabel* label = hud_.ui.totalCashValue.get())
        label->text = fmt::format("{}", SaveGameManager::getTotalMoney());
    if (SoundManager* sm = hud_.sound()) sm->fadeOutAllSounds(SLIDE_TIME);
    if (eng::GameObject* panel = hud_.ui.gameOverPanel.get()) {
        glm::vec3 to = panel->transform().localPosition();
        to.y = PANEL_Y;
        hud_.world()
            .tweens()
            .moveLocal(*panel, to, SLIDE_TIME)
            .setEase(eng::Ease::InQuad)
            .onComplete(&hud_, "setNewScore");
    }
    HUDManager::show(hud_.ui.hudPanel, false);
}

void RaceResults::setNewScore() {
    const int score = finalizedScore;
    GPGSManager& services = GPGSManager::Instance();
    if (services.Authenticated()) {
        services.PostToLeaderboard(score);
        services.ScoreAchievements(score);
    }
    const float best = SaveGameManager::getBestSprintScoreNormal();
    hud_.pause(true);
    if (best < static_cast<float>(score))
        SaveGameManager::saveBestSprintScoreNormal(static_cast<float>(score));
}

void RaceResults::ggsLeaderboardsPressed() {
    GPGSManager::Instance().ShowLeaderboardUI();
}
void RaceResults::ggsAchievementsPressed() {
    GPGSManager::Instance().ShowAchievementsUI();
}

// A press with no video loaded does nothing: the button stays usable and the music plays on.
void RaceResults::watchVideoPressed() {
    if (!MyVideoAdManager::IsVideoAvailable()) return;
    if (eng::UIButton* b = hud_.ui.button_watch_video.get()) b->isEnabled = false;
    if (eng::UILabel* l = hud_.ui.label_vungle_button.get()) {
        l->key.clear();
        l->text = LocalizeAtlas::getWaitingLabel();
    }
    MyVideoAdManager::DisplayVideo();
    if (SoundManager* sm = hud_.sound()) sm->fadeOutMusic(0.5f);
}

void RaceResults::watchVideo500Pressed() {
    if (!MyVideoAdManager::IsVideoAvailable()) return;
    if (eng::UIButton* b = hud_.ui.button_watch_500_video.get()) b->isEnabled = false;
    MyVideoAdManager::DisplayVideo();
    if (SoundManager* sm = hud_.sound()) sm->fadeOutMusic(0.5f);
}

void RaceResults::adEnded(bool /*isWatchedFull*/) {
    if (hud_.shouldRewardContinue) {
        hud_.dailyContinueAccepted();
    } else {
        displayRewardDialog(VIDEO_REWARD);
        SaveGameManager::increaseTotalMoney(VIDEO_REWARD);
        const std::string total = fmt::format("{}", SaveGameManager::getTotalMoney());
        if (eng::UILabel* l = hud_.ui.label_top_right_money.get()) l->text = total;
        if (eng::UILabel* l = hud_.ui.totalCashValue.get()) l->text = total;
        if (eng::GameObject* panel = hud_.ui.panel_vungle.get())
            hud_.slideHorizontal(*panel, VUNGLE_SLIDE, PanelSlides::DEFAULT_TIME, {}, true);
    }
    if (SoundManager* sm = hud_.sound()) sm->fadeInMusic(0.5f);
}

void RaceResults::displayRewardDialog(int reward) {
    hud_.setModalLevel(HUDManager::MODAL_LEVEL_2);
    hud_.cover.setTouchBlock(true);
    HUDManager::show(hud_.ui.panel_vungle_reward, true);
    if (eng::UILabel* l = hud_.ui.label_vungle_success.get()) {
        l->key.clear();
        l->text = LocalizeAtlas::getRewardLabel(reward);
    }
    HUDManager::closeDialogCallback = "vungleRewardBackPressed";
}

void RaceResults::vungleRewardBackPressed() {
    hud_.setModalLevel(HUDManager::MODAL_LEVEL_1);
    HUDManager::show(hud_.ui.panel_vungle_reward, false);
    HUDManager::closeDialogCallback.clear();
}
