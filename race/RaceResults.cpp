/*
 * Closes a race in two stages. playGameOverScreen() fixes the whole-number score, fills in the
 * panel, credits the cash and starts the panel's slide; when that arrives, setNewScore() posts the
 * score, freezes the world and saves a new best. The rest serves the results screen's buttons,
 * including video rewards, which are credited and shown in a dialog that the back key can close.
 * finalizedScore links the two stages and must be set before the second one runs.
 */
#include "race/RaceResults.h"

#include <fmt/format.h>
#include <cmath>

#include "audio/SoundManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "frontend/LocalizeAtlas.h"
#include "race/BackKeyDialog.h"
#include "race/HUDObjects.h"
#include "race/PanelSlides.h"
#include "race/PauseMenu.h"
#include "race/ScreenCover.h"
#include "save/SaveGameManager.h"
#include "services/GPGSManager.h"
#include "services/MyVideoAdManager.h"

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RaceResults::finalize(float score) {
    // nearbyint rounds in the current mode, which is to nearest with ties to even.
    const double rounded = std::nearbyint(static_cast<double>(score));
    // Written as a negated comparison because NaN fails every comparison and so lands here
    // together with negative values.
    if (!(rounded >= 0)) return 0;  // the score only grows from 0; NaN reads as 0
    // Converting a double beyond the range of int is undefined, so larger scores stop at the
    // maximum.
    return rounded > 2147483647.0 ? 2147483647 : static_cast<int>(rounded);
}

void RaceResults::playGameOverScreen() {
    SaveGameManager::incrementTimesPlayed();
    HUDObjects::show(p_.ui.gameOverPanel, true);
    HUDObjects::show(p_.ui.watchAndShareButton, false);
    p_.cover.fadeBlackIn(SLIDE_TIME);
    finalizedScore = finalize(p_.score);
    if (eng::UILabel* label = p_.ui.finalScore.get()) label->text = fmt::format("{}", finalizedScore);
    // The best score as it stands with this race (it is saved once the panel is up) and the new cash.
    const float best = SaveGameManager::getBestSprintScoreNormal();
    // Uses the same strict comparison as the save in setNewScore(), so the banner and the stored
    // value agree: with a best of 120, a score of 120 is no new best and 121 is.
    const bool newBest = static_cast<float>(finalizedScore) > best;
    if (eng::UILabel* label = p_.ui.bestScoreValue.get())
        label->text = fmt::format("{}", newBest ? finalizedScore : finalize(best));
    HUDObjects::show(p_.ui.newBestBanner, newBest);
    // Credited before the total is read for the label below, so the cash shown includes this race.
    SaveGameManager::increaseTotalMoney(finalizedScore);
    if (eng::UILabel* label = p_.ui.totalCashValue.get())
        label->text = fmt::format("{}", SaveGameManager::getTotalMoney());
    if (SoundManager* sm = p_.sound.get()) sm->fadeOutAllSounds(SLIDE_TIME);
    if (eng::GameObject* panel = p_.ui.gameOverPanel.get()) {
        glm::vec3 to = panel->transform().localPosition();
        to.y = PANEL_Y;
        const eng::Handle<eng::Component> host = &p_.host;
        // Unlike the PanelSlides tweens, this one is not set to real time. It needs the world
        // clock running, which is why the freeze waits for its completion.
        p_.host.world()
            .tweens()
            .moveLocal(*panel, to, SLIDE_TIME)
            .setEase(eng::Ease::InQuad)
            .onComplete([host, this] {
                if (host) setNewScore();
            });
    }
    HUDObjects::show(p_.ui.hudPanel, false);
}

void RaceResults::setNewScore() {
    const int score = finalizedScore;
    GPGSManager& services = GPGSManager::Instance();
    if (services.Authenticated()) {
        services.PostToLeaderboard(score);
        services.ScoreAchievements(score);
    }
    // Still the best from before this race, since nothing in the game-over stage saves it.
    const float best = SaveGameManager::getBestSprintScoreNormal();
    // pause() is a toggle, so it must be called once here, with the world running; a second call
    // would thaw the race behind the panel.
    p_.pause.pause(true);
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
    // Checked before the button is disabled, because nothing here enables it again.
    if (!MyVideoAdManager::IsVideoAvailable()) return;
    if (eng::UIButton* b = p_.ui.button_watch_video.get()) b->isEnabled = false;
    if (eng::UILabel* l = p_.ui.label_vungle_button.get()) {
        l->key.clear();
        l->text = LocalizeAtlas::getWaitingLabel();
    }
    MyVideoAdManager::DisplayVideo();
    if (SoundManager* sm = p_.sound.get()) sm->fadeOutMusic(0.5f);
}

void RaceResults::watchVideo500Pressed() {
    if (!MyVideoAdManager::IsVideoAvailable()) return;
    if (eng::UIButton* b = p_.ui.button_watch_500_video.get()) b->isEnabled = false;
    MyVideoAdManager::DisplayVideo();
    if (SoundManager* sm = p_.sound.get()) sm->fadeOutMusic(0.5f);
}

void RaceResults::videoRewardEarned() {
    displayRewardDialog(VIDEO_REWARD);
    SaveGameManager::increaseTotalMoney(VIDEO_REWARD);
    // Read after the reward is added; both money labels then show the same new total.
    const std::string total = fmt::format("{}", SaveGameManager::getTotalMoney());
    if (eng::UILabel* l = p_.ui.label_top_right_money.get()) l->text = total;
    if (eng::UILabel* l = p_.ui.totalCashValue.get()) l->text = total;
    if (eng::GameObject* panel = p_.ui.panel_vungle.get())
        p_.slides.slideHorizontal(*panel, VUNGLE_SLIDE, PanelSlides::DEFAULT_TIME, {});
}

void RaceResults::displayRewardDialog(int reward) {
    p_.cover.setModalLevel(ScreenCover::MODAL_LEVEL_2);
    p_.cover.setTouchBlock(true);
    HUDObjects::show(p_.ui.panel_vungle_reward, true);
    if (eng::UILabel* l = p_.ui.label_vungle_success.get()) {
        l->key.clear();
        l->text = LocalizeAtlas::getRewardLabel(reward);
    }
    // The dialog keeps the callback beyond this call, so it carries a handle to test before using
    // this.
    const eng::Handle<eng::Component> host = &p_.host;
    p_.dialog.open("vungleRewardBackPressed", [host, this] {
        if (host) vungleRewardBackPressed();
    });
}

void RaceResults::vungleRewardBackPressed() {
    p_.cover.setModalLevel(ScreenCover::MODAL_LEVEL_1);
    HUDObjects::show(p_.ui.panel_vungle_reward, false);
    p_.dialog.clear();
}
