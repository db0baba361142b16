/*
 * Runs the start-up steps once and then waits for the right moment to open the menu. start does
 * the one-time work, fixedUpdate counts time and decides, and goToMenu sets the flag that stops
 * further requests.
 */
#include "frontend/InitAndGoToMenu.h"

#include "core/Globals.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "save/DateConversion.h"
#include "save/SecureSaveGameManager.h"
#include "services/CrossPromoManager.h"
#include "services/GPGSManager.h"
#include "services/MyAdmobManager.h"
#include "services/MyVideoAdManager.h"

ENG_COMPONENT(InitAndGoToMenu) {
    t.state("crossWaitTimer", &InitAndGoToMenu::crossWaitTimer);
    t.state("loadingStarted", &InitAndGoToMenu::loadingStarted);
}

void InitAndGoToMenu::awake() {
    gameObject().setPersistent(true);
}

void InitAndGoToMenu::start() {
    MyAdmobManager::init(
        *this);  // this object lives through the scenes: the video adapter's retries run on it
    initialize();
}

void InitAndGoToMenu::initialize() {
    eng::Device::setTargetFrameRate(60);
    // The menu asks these copies in Globals which cars are owned, not the saved game.
    Globals::hasCar1 = SecureSaveGameManager::getHasCar1();
    Globals::hasCar2 = SecureSaveGameManager::getHasCar2();
    Globals::hasCar3 = SecureSaveGameManager::getHasCar3();
    Globals::hasCar4 = SecureSaveGameManager::getHasCar4();
    // An absent date reads as 1990, so this writes the date on the first start only.
    if (SecureSaveGameManager::getFirstPlayedDate() < *DateTime::fromCivil(2000, 1, 1))
        SecureSaveGameManager::saveFirstPlayedDate();
    // A failed sign-in or a sign-out in the menu stores false, so the next start does not try.
    if (SecureSaveGameManager::getWillAuthGoogle()) GPGSManager::Instance().Authenticate();
    MyVideoAdManager::Init();
}

void InitAndGoToMenu::fixedUpdate() {
    crossWaitTimer += time().fixedDeltaTime;
    if (loadingStarted) return;
    // Data ready at 0.8 s opens the menu at the first step past 1.5 s; data that never comes, at
    // the first step past 4 s.
    if (crossWaitTimer > MIN_WAIT && CrossPromoManager::Instance(world())->IsInitialized()) {
        goToMenu();
        return;
    }
    if (crossWaitTimer > MAX_WAIT) goToMenu();
}

void InitAndGoToMenu::goToMenu() {
    // Set before the load because this object survives into the menu scene, where fixedUpdate goes
    // on running.
    loadingStarted = true;
    eng::logInfo("InitAndGoToMenu: opening the menu after {:.2f} s", crossWaitTimer);
    world().loadScene("menu");
}
