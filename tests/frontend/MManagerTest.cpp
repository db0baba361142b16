// The main menu and the garage on their real scenes: the agreement, the back key in every state, the
// livery unlocks and the way into a race.
#include "frontend/MManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadContext.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "frontend/MenuTestWorld.h"
#include "save/SecureSaveGameManager.h"
#include "save/StringEncryptor.h"
#include "services/CrossPromoManager.h"
#include "services/MyAdmobManager.h"

namespace {

using menu_test::MenuTest;

TEST_F(MenuTest, FirstStartShowsTheAgreementAndNoMainCrossThatVisitEvenAfterAgreeing) {
    CrossPromoManager::VelmoInitialized = true;
    openMenu("menu", false);
    EXPECT_TRUE(visible("Agreement_Panel"));
    click("Button_Agree");
    EXPECT_FALSE(visible("Agreement_Panel"));
    EXPECT_TRUE(SecureSaveGameManager::getAgreement());
    run(2);
    EXPECT_FALSE(menu().mainCrossAsked);
    EXPECT_FALSE(visible("Dialog_Cross_Main"));

    // The next visit, agreed, asks for the main cross at once when the data is ready...
    load("menu");
    EXPECT_FALSE(visible("Agreement_Panel"));
    frame();
    EXPECT_TRUE(menu().mainCrossAsked);
    // ... and at the latest a second after the menu started when it is not.
    CrossPromoManager::VelmoInitialized = false;
    load("menu");
    run(0.9);
    EXPECT_FALSE(menu().mainCrossAsked);
    run(0.2);
    EXPECT_TRUE(menu().mainCrossAsked);
}

TEST_F(MenuTest, AnAgreementThatDoesNotDecodeReadsAsNotGiven) {
    SecureSaveGameManager::saveAgreement(true);
    // Edit the value copy by hand: the two copies no longer agree.
    eng::PreferenceStore::current()->setString(
        StringEncryptor::EncryptStr(SecureSaveGameManager::AGREEMENT()), "garbage");
    openMenu("menu", false);
    EXPECT_TRUE(visible("Agreement_Panel"));
}

TEST_F(MenuTest, TheBackKeyFollowsTheMenuStateAndDoesNothingDuringAFade) {
    openMenu();
    struct Case {
        const char* open;    // the button that opens the dialog from the main menu
        const char* dialog;  // the dialog's panel
        int state;
    };
    for (const Case& c : {Case{nullptr, "Dialog_Exit", 1}, Case{"Button_Options", "Dialog_Options", 2},
                          Case{"Button_Play", "Dialog_Cars", 7}}) {
        SCOPED_TRACE(c.dialog);
        ASSERT_EQ(menu().currentMenu, 0);
        if (c.open)
            click(c.open);
        else
            back();  // the main menu's back key asks to quit
        EXPECT_EQ(menu().currentMenu, -1);
        back();  // during the fade in: nothing
        settle();
        EXPECT_EQ(menu().currentMenu, c.state);
        EXPECT_EQ(on<eng::UIPanel>(c.dialog).alpha, 1.0f);
        back();
        EXPECT_EQ(menu().currentMenu, -1);
        back();  // during the fade out: nothing
        settle();
        EXPECT_EQ(menu().currentMenu, 0);
        EXPECT_FALSE(visible(c.dialog));
        EXPECT_EQ(world().sceneName(), "menu");
    }
    // The levels dialog's back key goes to the main menu, not to the cars.
    click("Button_Play");
    settle();
    click("Car_0");
    settle();
    ASSERT_EQ(menu().currentMenu, 3);
    back();
    settle();
    EXPECT_EQ(menu().currentMenu, 0);
    EXPECT_FALSE(visible("Dialog_Levels"));
    EXPECT_FALSE(visible("Dialog_Cars"));
    // The main cross dialog's state closes it.
    // The dialog as ShowMainCross opens it.
    menu().startSequence(menu().fadeInPanel(menu().crossMainDialog, 4));
    settle();
    ASSERT_EQ(menu().currentMenu, 4);
    back();
    settle();
    EXPECT_EQ(menu().currentMenu, 0);
    EXPECT_FALSE(visible("Dialog_Cross_Main"));
}

TEST_F(MenuTest, AFadeGoesOnFromTheOpacityItWasLeftAt) {
    openMenu();
    eng::UIPanel& options = on<eng::UIPanel>("Dialog_Options");
    options.alpha = 0.5f;
    click("Button_Options");
    EXPECT_NEAR(options.alpha, 0.5f + MManager::FADE_SPEED * race_test::kDt, 1e-4);
    run(0.24);
    EXPECT_EQ(menu().currentMenu, 2) << "half way already: under a quarter of a second to go";
}

TEST_F(MenuTest, ALockedLiveryIsUnlockedByACompletedVideoAtOnceAndAfterARestart) {
    openMenu();
    click("Button_Play");
    settle();
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(visible("Watch_Car_" + std::to_string(n))) << n;
    click("Car_2");
    settle();
    EXPECT_EQ(menu().currentMenu, 7) << "livery 2 is locked";
    EXPECT_EQ(Globals::selectedCar, 0);

    click("Watch_Car_3");
    EXPECT_EQ(video_.shown, 1);
    MyVideoAdManager::OnVideoClosed();  // closed without the reward: nothing
    EXPECT_FALSE(Globals::hasCar3);
    MyVideoAdManager::OnVideoCompleted();
    EXPECT_TRUE(Globals::hasCar3);
    EXPECT_FALSE(visible("Watch_Car_3"));
    EXPECT_TRUE(visible("Watch_Car_2"));
    EXPECT_TRUE(fromDisk([] { return SecureSaveGameManager::getHasCar3(); })) << "flushed at once";
    click("Car_3");
    settle();
    EXPECT_EQ(menu().currentMenu, 3);
    EXPECT_EQ(Globals::selectedCar, 3);

    // A restart brings the unlock back through the start-up.
    race_test::resetClassWideState();
    MyAdmobManager::setNetwork(&video_);
    load("brevant");
    EXPECT_TRUE(Globals::hasCar3);
    EXPECT_FALSE(Globals::hasCar2);
}

TEST_F(MenuTest, WatchButtonsWaitForAVideoAndAreCheckedAgainAfterOneAndAHalfThreeAndFourSeconds) {
    video_.available = false;
    openMenu();
    click("Button_Play");
    EXPECT_FALSE(on<eng::UIButton>("Watch_Car_1").isEnabled);
    EXPECT_TRUE(logged("WaitAndCheckVideo 1"));
    run(2);
    video_.available = true;  // arrives 2 s after Play
    run(0.9);
    EXPECT_FALSE(on<eng::UIButton>("Watch_Car_4").isEnabled);
    run(0.2);
    EXPECT_TRUE(on<eng::UIButton>("Watch_Car_4").isEnabled) << "the 3 s check";
    EXPECT_TRUE(logged("WaitAndCheckVideo 3"));
    run(1.1);
    EXPECT_TRUE(logged("WaitAndCheckVideo 4"));
}

TEST_F(MenuTest, PressingPlayALiveryOrALocationTwiceStartsOneRace) {
    openMenu();
    click("Button_Play");
    click("Button_Play");
    settle();
    click("Car_0");
    click("Car_0");
    settle();
    EXPECT_EQ(menu().currentMenu, 3);
    EXPECT_FALSE(visible("Dialog_Cars"));
    // Two presses within the frame, before the scene goes: the second is ignored.
    MManager& m = menu();
    m.level2Pressed();
    EXPECT_TRUE(m.sceneRequested);
    m.level1Pressed();
    EXPECT_EQ(GameStateManager::selectedLevel, Level::DESERT);
    frame();
    EXPECT_EQ(world().sceneName(), "menu_loader");
    EXPECT_EQ(GameStateManager::menuToLoad, "game");
}

TEST_F(MenuTest, GameServicesButtonsFollowTheSignInAndASignOutStopsTheAutomaticOne) {
    services_.signedIn = false;
    openMenu();
    EXPECT_TRUE(visible("Button_Sign_In"));
    EXPECT_FALSE(visible("Button_Sign_Out"));
    click("Button_Sign_In");
    ASSERT_TRUE(services_.pendingSignIn);
    services_.signedIn = true;
    services_.pendingSignIn(true);
    EXPECT_FALSE(visible("Button_Sign_In"));
    EXPECT_TRUE(visible("Button_Sign_Out"));
    click("Button_Leaderboard");
    EXPECT_EQ(services_.calls.back(), "leaderboard UI");
    click("Button_Sign_Out");
    EXPECT_TRUE(visible("Button_Sign_In"));
    EXPECT_FALSE(SecureSaveGameManager::getWillAuthGoogle());

    // The next start-up does not sign in.
    services_.pendingSignIn = nullptr;
    load("brevant");
    EXPECT_FALSE(services_.pendingSignIn);
    SecureSaveGameManager::saveWillAuthGoogle(true);
    load("brevant");
    EXPECT_TRUE(services_.pendingSignIn);
}

TEST_F(MenuTest, TheGarageOpensOnTheCarsAndItsBackKeyGoesToTheMenu) {
    openMenu("carselect_new");
    EXPECT_EQ(menu().currentMenu, 7);
    back();
    settle();
    EXPECT_EQ(menu().currentMenu, 0);
    back();
    frame();
    EXPECT_EQ(world().sceneName(), "menu_loader");
    EXPECT_EQ(GameStateManager::menuToLoad, "menu");
}

TEST_F(MenuTest, AMenuSceneMissingABoundObjectFailsToLoadNamingIt) {
    std::ifstream in(*eng::Assets::find("scenes/menu", {".json"}));
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string bound = "\"levelsDialog\": \"MenuUI/Dialog_Levels\",";
    const size_t at = scene.find(bound);
    ASSERT_NE(at, std::string::npos);
    scene.erase(at, bound.size());
    assets_.write("scenes/broken_menu", scene);
    try {
        world().loadSceneNow("broken_menu");
        FAIL() << "loaded";
    } catch (const eng::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("levelsDialog"), std::string::npos) << e.what();
    }
}

}  // namespace
