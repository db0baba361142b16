// From a cold start to the menu: the start scene, the studio's logo and the start-up steps.
#include "frontend/InitAndGoToMenu.h"

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "engine/platform/Device.h"
#include "frontend/MenuTestWorld.h"
#include "save/DateConversion.h"
#include "save/SecureSaveGameManager.h"
#include "services/CrossPromoManager.h"

namespace {

using menu_test::MenuTest;

class BootTest : public MenuTest {
protected:
    // Cold start: the seconds until the logo shows, and the start-up's fixed-step clock when the menu
    // was asked for.
    struct Times {
        double logoAt = -1;
        double menuAtTimer = -1;
    };
    Times boot() {
        Times t;
        load("start");
        const double start = gameTime();
        while (world().sceneName() == "start" && gameTime() - start < 2) frame();
        t.logoAt = gameTime() - start;
        while (world().sceneName() == "brevant" && gameTime() - start < 10) frame();
        if (auto* init = world().findComponent<InitAndGoToMenu>()) t.menuAtTimer = init->crossWaitTimer;
        return t;
    }
};

TEST_F(BootTest, TheMenuOpensAtTheFirstFixedStepAfterOneAndAHalfSecondsWhenCrossPromotionIsReady) {
    CrossPromoManager::VelmoInitialized = true;
    const Times t = boot();
    EXPECT_NEAR(t.logoAt, 0.4, 2 * race_test::kDt);
    EXPECT_EQ(world().sceneName(), "menu");
    EXPECT_GT(t.menuAtTimer, InitAndGoToMenu::MIN_WAIT);
    EXPECT_LE(t.menuAtTimer, InitAndGoToMenu::MIN_WAIT + 0.02 + 1e-6);
    EXPECT_EQ(eng::Device::targetFrameRate(), 60);
    // It stays, and never asks for the menu again.
    run(5);
    EXPECT_EQ(world().sceneName(), "menu");
    EXPECT_TRUE(world().findComponent<InitAndGoToMenu>()->loadingStarted);
}

TEST_F(BootTest, WithoutCrossPromotionTheMenuOpensJustAfterFourSeconds) {
    const Times t = boot();
    EXPECT_EQ(world().sceneName(), "menu");
    EXPECT_GT(t.menuAtTimer, InitAndGoToMenu::MAX_WAIT);
    EXPECT_LE(t.menuAtTimer, InitAndGoToMenu::MAX_WAIT + 0.02 + 1e-6);
}

TEST_F(BootTest, TheFirstStartStoresTheFirstPlayedDateAndLaterStartsKeepIt) {
    const DateTime y2000 = *DateTime::fromCivil(2000, 1, 1);
    ASSERT_LT(SecureSaveGameManager::getFirstPlayedDate(), y2000);
    load("brevant");
    const DateTime first = SecureSaveGameManager::getFirstPlayedDate();
    EXPECT_GT(first, y2000);
    // A date well in the past stands in for an earlier first start.
    const DateTime earlier = *DateTime::fromCivil(2021, 5, 4, 10, 0, 0, DateKind::Local);
    SecureSaveGameManager::saveFirstPlayedDate(earlier);
    load("brevant");
    EXPECT_EQ(SecureSaveGameManager::getFirstPlayedDate(), earlier);
}

TEST_F(BootTest, StartUpBringsTheSavedLiveryUnlocksIntoTheRun) {
    SecureSaveGameManager::saveHasCar2(true, true);
    SecureSaveGameManager::saveHasCar4(true, true);
    video_.available = false;
    load("brevant");
    EXPECT_FALSE(Globals::hasCar1);
    EXPECT_TRUE(Globals::hasCar2);
    EXPECT_FALSE(Globals::hasCar3);
    EXPECT_TRUE(Globals::hasCar4);
    EXPECT_EQ(video_.requested, 1) << "the video service starts with a request when none is loaded";
}

}  // namespace
