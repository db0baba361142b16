/*
 * Runs the menu scene: it opens and closes dialogs, forwards button presses to the services and
 * leads the player from car to level to the race. currentMenu is the shared state that holds this
 * together: fadeInPanel and fadeOutPanel set it to -1 while they run and to the number of the next
 * screen when they end, and backPressed and several press handlers consult it. Sign-in and video
 * results come back through events that onEnable subscribes and onDisable removes. Scene changes
 * go through goThroughLoading, which accepts one request.
 */
#include "frontend/MManager.h"

#include <fmt/format.h>

#include "audio/SoundManager.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "core/ProductConfig.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"
#include "frontend/OfflineNotice.h"
#include "frontend/OptionsSliderManager.h"
#include "save/SaveGameManager.h"
#include "save/SecureSaveGameManager.h"
#include "services/CrossPromoManager.h"
#include "services/GPGSManager.h"
#include "services/MyVideoAdManager.h"
#include "services/VelmoHandler.h"

ENG_COMPONENT(MManager) {
    t.field("confirmExitDialog", &MManager::confirmExitDialog);
    t.field("optionsDialog", &MManager::optionsDialog);
    t.field("levelsDialog", &MManager::levelsDialog);
    t.field("carsDialog", &MManager::carsDialog);
    t.field("crossMainDialog", &MManager::crossMainDialog);
    t.field("agreementPanel", &MManager::agreementPanel);
    t.field("crossAd", &MManager::crossAd);
    t.field("exitAd1", &MManager::exitAd1);
    t.field("exitAd2", &MManager::exitAd2);
    t.field("googleSignInButton", &MManager::googleSignInButton);
    t.field("googleSignOutButton", &MManager::googleSignOutButton);
    t.field("gpgsPanel", &MManager::gpgsPanel);
    t.field("soundSlider", &MManager::soundSlider);
    t.field("musicSlider", &MManager::musicSlider);
    t.field("watchCar1Button", &MManager::watchCar1Button);
    t.field("watchCar2Button", &MManager::watchCar2Button);
    t.field("watchCar3Button", &MManager::watchCar3Button);
    t.field("watchCar4Button", &MManager::watchCar4Button);
    t.field("garage", &MManager::garage);
    t.state("currentMenu", &MManager::currentMenu);
    t.state("carIndexToGive", &MManager::carIndexToGive);
    t.state("sceneRequested", &MManager::sceneRequested);
    t.state("mainCrossAsked", &MManager::mainCrossAsked);

    t.operation("exitPressed", &MManager::exitPressed);
    t.operation("exitNoPressed", &MManager::exitNoPressed);
    t.operation("exitYesPressed", &MManager::exitYesPressed);
    t.operation("exitCross1Pressed", &MManager::exitCross1Pressed);
    t.operation("exitCross2Pressed", &MManager::exitCross2Pressed);
    t.operation("iconCrossPressed", &MManager::iconCrossPressed);
    t.operation("CrossMainPressed", &MManager::CrossMainPressed);
    t.operation("CrossMainClosePressed", &MManager::CrossMainClosePressed);
    t.operation("moreAppsPressed", &MManager::moreAppsPressed);
    t.operation("termsOfServicePressed", &MManager::termsOfServicePressed);
    t.operation("privacyPolicyPressed", &MManager::privacyPolicyPressed);
    t.operation("AgreeStartPressed", &MManager::AgreeStartPressed);
    t.operation("menuScenePressed", &MManager::menuScenePressed);
    t.operation("googleSignInPressed", &MManager::googleSignInPressed);
    t.operation("googleSignOutPressed", &MManager::googleSignOutPressed);
    t.operation("scoresPressed", &MManager::scoresPressed);
    t.operation("trophiesPressed", &MManager::trophiesPressed);
    t.operation("optionsPressed", &MManager::optionsPressed);
    t.operation("optionsBackPressed", &MManager::optionsBackPressed);
    t.operation("soundSliderChanged", &MManager::soundSliderChanged);
    t.operation("musicSliderChanged", &MManager::musicSliderChanged);
    t.operation("playPressed", &MManager::playPressed);
    t.operation("car0Pressed", &MManager::car0Pressed);
    t.operation("car1Pressed", &MManager::car1Pressed);
    t.operation("car2Pressed", &MManager::car2Pressed);
    t.operation("car3Pressed", &MManager::car3Pressed);
    t.operation("car4Pressed", &MManager::car4Pressed);
    t.operation("watchVideoForCar1Pressed", &MManager::watchVideoForCar1Pressed);
    t.operation("watchVideoForCar2Pressed", &MManager::watchVideoForCar2Pressed);
    t.operation("watchVideoForCar3Pressed", &MManager::watchVideoForCar3Pressed);
    t.operation("watchVideoForCar4Pressed", &MManager::watchVideoForCar4Pressed);
    t.operation("carsClosePressed", &MManager::carsClosePressed);
    t.operation("levelClosePressed", &MManager::levelClosePressed);
    t.operation("level1Pressed", &MManager::level1Pressed);
    t.operation("level2Pressed", &MManager::level2Pressed);
}

namespace {

// The store page the cross buttons open when there is nothing to promote.
CrossPromoManager* crossPromo(eng::World& world) {
    return CrossPromoManager::Instance(world);
}

// The cross buttons' fallback: the first of the maker's store pages, else the maker's page in the store.
void openFallbackStorePage(eng::World& world) {
    if (!crossPromo(world)->OpenGameStorePage(0)) eng::Device::openUrl(ProductConfig::current().moreGamesUrl);
}

}  // namespace

// Set-up --------------------------------------------------------------------------------------------------

void MManager::awake() {
    // Stops at the first missing field with an error naming scene, object and field, rather than
    // letting the menu run with a dead button.
    auto require = [this](bool bound, const char* field) {
        if (!bound)
            throw eng::LoadError(
                fmt::format("scene \"{}\": MManager \"{}\": {} is not set (or its object "
                            "lacks the component)",
                            world().sceneName(), gameObject().name(), field));
    };
    require(bool(confirmExitDialog), "confirmExitDialog");
    require(bool(optionsDialog), "optionsDialog");
    require(bool(levelsDialog), "levelsDialog");
    require(bool(carsDialog), "carsDialog");
    require(bool(crossMainDialog), "crossMainDialog");
    require(bool(agreementPanel), "agreementPanel");
    require(bool(crossAd), "crossAd");
    // exitAd2 is not demanded, since exitPressed copes with a dialog that has one picture.
    require(bool(exitAd1), "exitAd1");
    require(bool(googleSignInButton), "googleSignInButton");
    require(bool(googleSignOutButton), "googleSignOutButton");
    require(bool(gpgsPanel), "gpgsPanel");
    require(bool(soundSlider), "soundSlider");
    require(bool(musicSlider), "musicSlider");
    require(bool(watchCar1Button), "watchCar1Button");
    require(bool(watchCar2Button), "watchCar2Button");
    require(bool(watchCar3Button), "watchCar3Button");
    require(bool(watchCar4Button), "watchCar4Button");
}

void MManager::onEnable() {
    // The callbacks hold a handle, not a raw pointer, so an event that arrives after this
    // component is gone finds null and does nothing.
    const eng::Handle<MManager> self = this;
    auto relay = [self](void (MManager::*handler)()) {
        return [self, handler] {
            if (MManager* m = self.get()) (m->*handler)();
        };
    };
    GPGSManager::authenticateSuccess.add(this, relay(&MManager::signInSucceeded));
    GPGSManager::authenticateFailed.add(this, relay(&MManager::signInFailed));
    MyVideoAdManager::videoCompleted.add(this, relay(&MManager::DidCompleteRewardedVideoEvent));
    MyVideoAdManager::videoClosed.add(this, relay(&MManager::DidCloseRewardedVideoEvent));
}

void MManager::onDisable() {
    // The pointer is the key given to add; the four removals must match the four subscriptions in
    // onEnable, or a disabled menu would go on reacting to events.
    GPGSManager::authenticateSuccess.remove(this);
    GPGSManager::authenticateFailed.remove(this);
    MyVideoAdManager::videoCompleted.remove(this);
    MyVideoAdManager::videoClosed.remove(this);
}

void MManager::start() {
    // Comes first because playPressed, called at the end for the garage, does nothing unless the
    // main menu is current.
    currentMenu = 0;
    if (SecureSaveGameManager::getAgreement()) {
        // Promotions start only for a player who has already agreed; until then the agreement
        // panel takes their place.
        startSequence(WaitAndShowMainCross());
    } else if (eng::GameObject* agreement = agreementPanel.get()) {
        agreement->setActive(true);
    }
    if (eng::GameObject* o = world().find("SoundManager")) soundManager = o->getComponent<SoundManager>();
    checkButtons();
    if (eng::GameObject* panel = gpgsPanel.get()) panel->setActive(true);
    // Sign-in may have finished before this scene subscribed, so the buttons take the present
    // state instead of waiting for an event.
    updateGpgsUI(GPGSManager::Instance().Authenticated());
    if (eng::UISlider* s = soundSlider.get()) s->setValue(SoundManager::soundVolume);
    if (eng::UISlider* s = musicSlider.get()) s->setValue(SoundManager::musicVolume);
    // The garage is where the results screen sends a player who wants another car: straight to them.
    if (garage) playPressed();
}

void MManager::update() {
    if (world().input().backPressed()) backPressed();
}

void MManager::backPressed() {
    // The numbers are those passed to fadeIn and fadeOut: 0 main menu, 1 exit dialog, 2 options, 3
    // levels, 4 promotion, 7 cars. A new dialog needs its number here too, or the back button will
    // do nothing in it.
    switch (currentMenu) {
        case 0:
            if (garage)
                menuScenePressed();
            else
                exitPressed();
            break;
        case 1:
            exitNoPressed();
            break;
        case 2:
            optionsBackPressed();
            break;
        case 3:
            levelClosePressed();
            break;
        case 4:
            CrossMainClosePressed();
            break;
        case 7:
            carsClosePressed();
            break;
        default:
            break;  // a fade is running
    }
}

// Fades ---------------------------------------------------------------------------------------------------

eng::Sequence MManager::fadeInPanel(eng::Handle<eng::UIPanel> panel, int curMenu) {
    // While this is -1, handlers that test currentMenu ignore presses, so a tap on one of their
    // buttons during the fade cannot open another dialog.
    currentMenu = -1;
    if (eng::UIPanel* p = panel.get()) p->gameObject().setActive(true);
    // The handle is read afresh after each wait, because the panel can be destroyed between two
    // frames; the loop then ends.
    while (eng::UIPanel* p = panel.get()) {
        if (p->alpha >= 1) break;
        // Continues from the alpha the panel has and clamps at the end: 0.95 plus a step of 0.1
        // gives 1, not 1.05.
        p->alpha = std::min(1.0f, p->alpha + FADE_SPEED * time().deltaTime);
        co_await eng::nextFrame();
    }
    // Reached even when the panel has vanished, so its loss does not leave the menu locked at -1.
    currentMenu = curMenu;
}

eng::Sequence MManager::fadeOutPanel(eng::Handle<eng::UIPanel> panel, int curMenu) {
    currentMenu = -1;
    while (eng::UIPanel* p = panel.get()) {
        if (p->alpha <= 0) break;
        p->alpha = std::max(0.0f, p->alpha - FADE_SPEED * time().deltaTime);
        co_await eng::nextFrame();
    }
    // The object is switched off only after the fade, since an inactive panel would disappear at
    // once.
    if (eng::UIPanel* p = panel.get()) p->gameObject().setActive(false);
    currentMenu = curMenu;
}

void MManager::fadeIn(const eng::Handle<eng::UIPanel>& panel, int curMenu) {
    // The sequence takes the handle by value: it can outlive this call, and a reference to the
    // caller's handle could dangle.
    startSequence(fadeInPanel(panel, curMenu));
}

void MManager::fadeOut(const eng::Handle<eng::UIPanel>& panel, int curMenu) {
    startSequence(fadeOutPanel(panel, curMenu));
}

// Main menu, exit dialog, cross promotion ----------------------------------------------------------------

eng::Sequence MManager::WaitAndShowMainCross() {
    // Gives the promotion data up to two waits of half a second and skips them once it is ready;
    // after one second it goes on regardless, and ShowMainCross deals with there being nothing to
    // show.
    if (!CrossPromoManager::IsInitialized()) co_await eng::waitSeconds(0.5);
    if (!CrossPromoManager::IsInitialized()) co_await eng::waitSeconds(0.5);
    ShowMainCross();
}

void MManager::ShowMainCross() {
    mainCrossAsked = true;
    std::shared_ptr<CrossObject> cross = crossPromo(world())->GetMainCrossObject();
    if (!cross) {
        // Without a network the promotions say so, once and quietly; the menu does not wait for them. (A
        // build with no promotion service has nothing to say.)
        const VelmoHandler* velmo = VelmoHandler::Current();
        if (velmo && velmo->FetchFailed() && !ProductConfig::current().remoteConfigUrl.empty())
            OfflineNotice::tell(world(), "label_offline_promotions");
        return;
    }
    if (eng::UISprite* picture = crossAd.get())
        picture->setTexture(cross->GetTextureAndIncreaseDisplayCount());
    fadeIn(crossMainDialog, 4);
}

void MManager::exitPressed() {
    // The list is fetched at the press, so the dialog is filled anew at each opening, and a mark
    // hidden for a promotion comes back when there is none.
    const auto crosses = crossPromo(world())->GetExitCrossObjects();
    if (eng::UISprite* picture = exitAd1.get()) {
        const eng::TextureHandle promoted =
            crosses.empty() ? eng::TextureHandle{} : crosses.front()->GetTexture();
        picture->setTexture(promoted);  // none: the fallback picture of the scene
        // The fallback's own mark and label are drawn over the fallback picture only.
        for (const char* part : {"Exit_Ad_1_Mark", "Exit_Ad_1_Label"})
            if (eng::Transform* t = picture->transform().find(part)) t->gameObject().setActive(!promoted);
    }
    if (eng::UISprite* second = exitAd2.get()) {
        // Two pictures share the dialog's width side by side; one sits in the middle.
        const bool two = crosses.size() == 2;
        // Only a list of exactly two fills the second picture; a single entry or an empty list
        // hides it.
        second->gameObject().setActive(two);
        if (two) second->setTexture(crosses[1]->GetTexture());
        if (eng::UISprite* first = exitAd1.get()) {
            glm::vec3 p = first->transform().localPosition();
            // Mirrors the second picture about the middle: with that one at x = 150 the first goes
            // to -150; alone it goes to 0.
            p.x = two ? -second->transform().localPosition().x : 0;
            first->transform().setLocalPosition(p);
        }
    }
    fadeIn(confirmExitDialog, 1);
}

void MManager::exitNoPressed() {
    fadeOut(confirmExitDialog, 0);
}

void MManager::exitYesPressed() {
    eng::Device::quit();
}

void MManager::exitCross1Pressed() {
    const auto crosses = crossPromo(world())->GetExitCrossObjects();
    // Links from the promotion list open only when they are web or store addresses.
    if (crosses.empty())
        openFallbackStorePage(world());
    else
        CrossPromoManager::OpenLink(crosses.front()->link);
}

void MManager::exitCross2Pressed() {
    const auto crosses = crossPromo(world())->GetExitCrossObjects();
    // Uses the same test that makes the second picture visible in exitPressed, so index 1 exists.
    if (crosses.size() == 2) CrossPromoManager::OpenLink(crosses[1]->link);
}

void MManager::iconCrossPressed() {
    // Without an icon promotion the press has no effect; unlike exitCross1Pressed and
    // CrossMainPressed, there is no fallback page.
    if (std::shared_ptr<CrossObject> icon = crossPromo(world())->GetIconCrossObject())
        CrossPromoManager::OpenLink(icon->link);
}

void MManager::CrossMainPressed() {
    CrossPromoManager* cross = crossPromo(world());
    if (!cross->GetMainCrossLink().empty())
        cross->MainCrossClicked();
    else
        openFallbackStorePage(world());
}

void MManager::CrossMainClosePressed() {
    fadeOut(crossMainDialog, 0);
}

void MManager::moreAppsPressed() {
    eng::Device::openUrl(ProductConfig::current().moreGamesUrl);
}

void MManager::termsOfServicePressed() {
    eng::Device::openUrl(ProductConfig::current().termsUrl);
}

void MManager::privacyPolicyPressed() {
    eng::Device::openUrl(ProductConfig::current().privacyUrl);
}

void MManager::AgreeStartPressed() {
    // Saved so that start takes the promotion path next time and leaves the panel alone; no
    // promotion is started here.
    SecureSaveGameManager::saveAgreement(true);
    if (eng::GameObject* agreement = agreementPanel.get()) agreement->setActive(false);
}

void MManager::menuScenePressed() {
    if (currentMenu != 0) return;
    goThroughLoading("menu");
}

// Game services -------------------------------------------------------------------------------------------

void MManager::googleSignInPressed() {
    // Set before the call so that a failure reported straight away still counts as the player's
    // own request.
    signInAsked = true;
    GPGSManager::Instance().Authenticate();
}

void MManager::googleSignOutPressed() {
    GPGSManager::Instance().SignOut();
    // No event is subscribed for signing out, so the buttons are switched here.
    updateGpgsUI(false);
    // Keeps InitAndGoToMenu from signing the player in again at the next start.
    SecureSaveGameManager::saveWillAuthGoogle(false);
}

void MManager::scoresPressed() {
    GPGSManager& services = GPGSManager::Instance();
    // A player who is not signed in gets the sign-in first; the leaderboard does not open by
    // itself afterwards and needs another press.
    if (services.Authenticated()) {
        services.ShowLeaderboardUI();
    } else {
        signInAsked = true;
        services.Authenticate();
    }
}

void MManager::trophiesPressed() {
    GPGSManager& services = GPGSManager::Instance();
    if (services.Authenticated()) {
        services.ShowAchievementsUI();
    } else {
        signInAsked = true;
        services.Authenticate();
    }
}

void MManager::updateGpgsUI(bool isSignedIn) {
    if (eng::GameObject* in = googleSignInButton.get()) in->setActive(!isSignedIn);
    if (eng::GameObject* out = googleSignOutButton.get()) out->setActive(isSignedIn);
}

void MManager::signInSucceeded() {
    signInAsked = false;
    updateGpgsUI(true);
    // Makes the next start of the game sign in by itself.
    SecureSaveGameManager::saveWillAuthGoogle(true);
}

void MManager::signInFailed() {
    updateGpgsUI(false);
    // A failure also withdraws the automatic sign-in, until a later sign-in succeeds.
    SecureSaveGameManager::saveWillAuthGoogle(false);
    // A sign-in the player asked for says, once, that the services are out of reach (the automatic one
    // at start-up says nothing).
    if (signInAsked) OfflineNotice::tell(world(), "label_offline_services");
    // Cleared after the notice so that a later failure the player did not ask for stays quiet.
    signInAsked = false;
}

// Options -------------------------------------------------------------------------------------------------

void MManager::optionsPressed() {
    if (currentMenu != 0) return;
    fadeIn(optionsDialog, 2);
}

void MManager::optionsBackPressed() {
    fadeOut(optionsDialog, 0);
    // Saving waits until the dialog is left, so dragging a slider does not write at each step; the
    // values come from the live settings, not from the controls.
    SaveGameManager::saveSoundVolume(SoundManager::soundVolume);
    SaveGameManager::saveMusicVolume(SoundManager::musicVolume);
    SaveGameManager::saveSteeringMode(
        OptionsSliderManager::steeringModeText(GameStateManager::controllerMode));
    SaveGameManager::saveAccelerationMode(
        GameStateManager::accelerationMode == AccelerationMode::AUTO ? "AUTO" : "MANUAL");
}

void MManager::soundSliderChanged() {
    // The new volume goes to the SoundManager found in start; without one the slider moves but
    // nothing is changed.
    if (SoundManager* sm = soundManager.get())
        if (eng::UISlider* s = soundSlider.get()) sm->setSoundVolume(s->value);
}

void MManager::musicSliderChanged() {
    if (SoundManager* sm = soundManager.get())
        if (eng::UISlider* s = musicSlider.get()) sm->setMusicVolume(s->value);
}

// Cars and levels -----------------------------------------------------------------------------------------

bool MManager::hasCar(int livery) {
    switch (livery) {
        case 0:
            return true;
        case 1:
            return Globals::hasCar1;
        case 2:
            return Globals::hasCar2;
        case 3:
            return Globals::hasCar3;
        case 4:
            return Globals::hasCar4;
        default:
            // An unknown number counts as not owned, so carPressed turns it away.
            return false;
    }
}

std::array<eng::UIButton*, 4> MManager::watchButtons() const {
    // Car n stands at index n - 1. Entries are null for buttons that are gone, so callers test
    // them, and the pointers are fetched anew for each use.
    return {watchCar1Button.get(), watchCar2Button.get(), watchCar3Button.get(), watchCar4Button.get()};
}

// isEnabled tells whether a video is ready, while checkButtons switches the whole object off for a
// car already owned; the two do not disturb each other.
void MManager::setWatchButtonsEnabled(bool enabled) {
    for (eng::UIButton* button : watchButtons())
        if (button) button->isEnabled = enabled;
}

void MManager::playPressed() {
    if (currentMenu != 0 || sceneRequested) return;
    // Repeated at each opening so that the buttons agree with the current unlocks.
    checkButtons();
    fadeIn(carsDialog, 7);
    if (MyVideoAdManager::IsVideoAvailable()) {
        setWatchButtonsEnabled(true);
        return;
    }
    setWatchButtonsEnabled(false);
    startSequence(WaitAndCheckVideo());
}

eng::Sequence MManager::WaitAndCheckVideo() {
    eng::logInfo("WaitAndCheckVideo 1");
    // Looks again 1.5, 3 and 4 seconds after the start, and each look can also turn the buttons
    // off. After the last one they keep their state until the dialog is opened again.
    co_await eng::waitSeconds(1.5);
    updateCarButtons();
    eng::logInfo("WaitAndCheckVideo 2");
    co_await eng::waitSeconds(1.5);
    updateCarButtons();
    eng::logInfo("WaitAndCheckVideo 3");
    co_await eng::waitSeconds(1);
    updateCarButtons();
    eng::logInfo("WaitAndCheckVideo 4");
}

void MManager::updateCarButtons() {
    setWatchButtonsEnabled(MyVideoAdManager::IsVideoAvailable());
}

void MManager::checkButtons() {
    const std::array<eng::UIButton*, 4> buttons = watchButtons();
    for (int n = 1; n <= 4; ++n)
        if (eng::UIButton* button = buttons[static_cast<size_t>(n - 1)]; button && hasCar(n))
            button->gameObject().setActive(false);
}

void MManager::carPressed(int livery) {
    // The level dialog follows only from a fully opened car dialog and an owned car.
    if (currentMenu != 7 || sceneRequested || !hasCar(livery)) return;
    // A CarPreview without a livery of its own picks this up in its next update.
    Globals::selectedCar = livery;
    // Both fades run together and both end in 3, so it does not matter which finishes last.
    fadeOut(carsDialog, 3);
    fadeIn(levelsDialog, 3);
}

void MManager::watchVideoForCarPressed(int livery) {
    // Noted before the video starts, because the completion event does not say which car it was
    // for.
    carIndexToGive = livery;
    MyVideoAdManager::DisplayVideo();
}

void MManager::DidCompleteRewardedVideoEvent() {
    // Also protects the index below: only 1 to 4 lead to a button, so car 3 uses entry 2.
    if (carIndexToGive < 1 || carIndexToGive > 4) return;
    if (eng::UIButton* button = watchButtons()[static_cast<size_t>(carIndexToGive - 1)])
        button->gameObject().setActive(false);
    // The flag in Globals makes the car selectable at once, and the saved one brings it back at
    // the next start through InitAndGoToMenu.
    switch (carIndexToGive) {
        case 1:
            Globals::hasCar1 = true;
            SecureSaveGameManager::saveHasCar1(true, true);
            break;
        case 2:
            Globals::hasCar2 = true;
            SecureSaveGameManager::saveHasCar2(true, true);
            break;
        case 3:
            Globals::hasCar3 = true;
            SecureSaveGameManager::saveHasCar3(true, true);
            break;
        case 4:
            Globals::hasCar4 = true;
            SecureSaveGameManager::saveHasCar4(true, true);
            break;
    }
}

void MManager::carsClosePressed() {
    fadeOut(carsDialog, 0);
}

void MManager::levelClosePressed() {
    // Goes back to the main menu, not to the car dialog.
    fadeOut(levelsDialog, 0);
}

void MManager::level1Pressed() {
    if (currentMenu != 3 || sceneRequested) return;
    // Chosen before the scene is requested, so the race finds the level in place.
    GameStateManager::selectedLevel = Level::SUBURB;
    goThroughLoading("game");
}

void MManager::level2Pressed() {
    if (currentMenu != 3 || sceneRequested) return;
    GameStateManager::selectedLevel = Level::DESERT;
    goThroughLoading("game");
}

void MManager::goThroughLoading(const char* menuToLoad) {
    if (sceneRequested) return;
    // Not cleared again here: after the first request, further presses on cars, levels or play are
    // ignored.
    sceneRequested = true;
    GameStateManager::menuToLoad = menuToLoad;
    // The loading scene comes first; the real target was left in menuToLoad for it.
    world().loadScene("menu_loader");
}
