// The race flow of the race screen: countdown, pause menu, the system's pause, the back key, the crash
// with its one continue offer, and the ways out of the race.
#include "race/HUDManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/platform/Device.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "race/RaceScreenWorld.h"
#include "save/SaveGameManager.h"

namespace {

using race_test::kDt;

// Plays whole races through the screen's own buttons, the back key and the system's pause, then
// checks the menus, the clocks and the game state. Most tests load the scene, start the race and
// then act, letting frames run for as long as a slide or countdown takes. Two clocks matter: game
// time all but stops while the race is frozen, and real time goes on, so each duration is measured
// on the clock it belongs to. Game state and the dialog callback are static and outlive a scene,
// so tests that play several races reset them in between.
class HUDManagerTest : public race_test::RaceScreenTest {
protected:
    // A panel at x 0 is on screen. Out of use, the pause menu is parked at -1152 on the left and
    // the options at 1152 on the right.
    float x(const std::string& name) { return object(name).transform().localPosition().x; }
    float y(const std::string& name) { return object(name).transform().localPosition().y; }
    // A pause sets the time scale to 1e-8 and not to 0, so a comparison with zero would miss it.
    bool frozen() const { return timeScale() < 1e-6f; }
    GameState state() const { return GameStateManager::gameState; }
};

// Records each change of the countdown label with its time and game state, then checks the whole
// sequence. The race must not start before "GO!", and nothing may be counted until the traffic is
// ready.
TEST_F(HUDManagerTest, CountdownWaitsForTheTrafficWarmUpThenCountsThreeTwoOneGo) {
    load();
    // Two seconds is longer than the countdown would take to begin, so what holds it back is the
    // missing warm-up.
    run(2);
    EXPECT_EQ(state(), GameState::STARTING);
    EXPECT_EQ(label("Countdown").text, "");
    EXPECT_FALSE(shown("Panel_HUD_Left"));
    EXPECT_FALSE(shown("Panel_HUD_Right"));

    Globals::trafficWarmedUp = true;
    const double warmedAt = gameTime();
    struct Shown {
        std::string text;
        double at;
        GameState state;
    };
    std::vector<Shown> seen;
    // The sequence takes about 2.5 s: up to 0.3 s before the "3", three steps of 0.5 s and 0.7 s
    // of "GO!". The window leaves a second for anything unexpected to show up as a further entry.
    while (gameTime() < warmedAt + 3.5) {
        frame();
        const eng::UILabel& l = label("Countdown");
        const std::string text = shown("Countdown") ? l.text : "(hidden)";
        // Before the "3" the label is shown without text. Skipping that makes "3" the first entry.
        if (text.empty()) continue;
        // Only changes are stored, so an entry's time is that of the first frame showing the text.
        if (seen.empty() || seen.back().text != text) seen.push_back({text, gameTime(), state()});
    }
    // Fatal on failure, since the checks below index all five entries.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].text, "3");
    EXPECT_EQ(seen[1].text, "2");
    EXPECT_EQ(seen[2].text, "1");
    EXPECT_EQ(seen[3].text, "GO!");
    EXPECT_EQ(seen[4].text, "(hidden)");
    // The warm-up is polled every 0.1 s, then the cover fades for 0.2 s before the "3".
    EXPECT_GT(seen[0].at - warmedAt, 0.19);
    // At worst a full poll of 0.1 s and the fade of 0.2 s pass, 0.3 s in all, plus a little for
    // the frame.
    EXPECT_LT(seen[0].at - warmedAt, 0.32);
    // Times are sampled once a frame, so a step can seem up to a frame longer or shorter than it
    // is.
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(seen[i].at - seen[i - 1].at, 0.5, 1.5 * kDt);
    EXPECT_NEAR(seen[4].at - seen[3].at, 0.7, 1.5 * kDt);
    EXPECT_EQ(seen[2].state, GameState::STARTING);
    EXPECT_EQ(seen[3].state, GameState::RUNNING);
    EXPECT_TRUE(shown("Panel_HUD_Left"));
    EXPECT_TRUE(shown("Panel_HUD_Right"));
    EXPECT_FALSE(shown("Sprite_Black_Fader"));  // faded out and put away
    EXPECT_FALSE(shown("Sprite_Score_Up_1"));
    EXPECT_FALSE(shown("Panel_Cash"));
}

// Follows one pause from the click to the race going on. The menu is current from the click, but
// the race counts as paused and freezes only when the slide has ended.
TEST_F(HUDManagerTest, PauseButtonSlidesTheMenuInFreezesAndResumesAfterARealTimeCountdown) {
    load();
    startRace();
    click("Pause_Button");
    EXPECT_EQ(hud().pauseMenu.curMenu, 0);
    EXPECT_FALSE(hud().pauseMenu.paused);
    EXPECT_FALSE(frozen());  // frozen only when the menu has arrived
    EXPECT_FALSE(shown("PanelHUD"));
    run(0.4);
    EXPECT_TRUE(hud().pauseMenu.paused);
    EXPECT_FLOAT_EQ(timeScale(), 1e-8f);
    EXPECT_NEAR(x("Panel_Buttons"), 0, 1e-3);
    EXPECT_EQ(state(), GameState::RUNNING);  // a paused race stays RUNNING

    const double frozenAt = gameTime();
    const float speed = hud().displayedSpeed();
    run(2);
    // Two real seconds at a scale of 1e-8 add about 2e-8 s of game time, well below the limit.
    EXPECT_LT(gameTime() - frozenAt, 1e-6);
    EXPECT_FLOAT_EQ(hud().displayedSpeed(), speed);

    click("Button_Resume");
    EXPECT_EQ(hud().pauseMenu.curMenu, -1);
    EXPECT_EQ(label("Countdown").text, "3");
    const double resumedAt = realTime();
    ASSERT_TRUE(runUntil([&] { return !frozen(); }, 3));
    // Three steps of half a second, "3", "2" and "1", make the 1.5 s. On game time this countdown
    // would never end.
    EXPECT_NEAR(realTime() - resumedAt, 1.5, 1.5 * kDt);  // real time: the world stood still meanwhile
    EXPECT_LT(gameTime() - frozenAt, 1e-5);
    EXPECT_EQ(label("Countdown").text, "GO!");
    EXPECT_FALSE(hud().pauseMenu.paused);
    EXPECT_TRUE(shown("PanelHUD"));
    EXPECT_FALSE(shown("Panel_Buttons"));
    EXPECT_NEAR(x("Panel_Buttons"), -1152, 1e-3);
    // "GO!" stays for 0.7 s after the race is running again, and the back key is ready once it has
    // gone.
    run(0.8);
    EXPECT_FALSE(shown("Countdown"));
    EXPECT_TRUE(hud().pauseMenu.exitButtonReady);
}

// exitButtonReady is the lock: it drops when a slide or a countdown begins and returns when that
// is over. Back keys sent in between must change nothing.
TEST_F(HUDManagerTest, BackKeyPausesAndResumesAndIsLockedDuringTheSlideAndTheCountdown) {
    load();
    startRace();
    back();
    EXPECT_EQ(hud().pauseMenu.curMenu, 0);
    EXPECT_FALSE(hud().pauseMenu.exitButtonReady);
    run(0.1);
    back();  // during the slide: nothing
    // Together with the 0.1 s before, this is long enough for the slide to end. Had the second
    // back key counted, the menu would not be resting at 0 with the race paused.
    run(0.35);
    EXPECT_TRUE(hud().pauseMenu.paused);
    EXPECT_TRUE(hud().pauseMenu.exitButtonReady);
    EXPECT_NEAR(x("Panel_Buttons"), 0, 1e-3);

    back();  // resumes
    EXPECT_EQ(hud().pauseMenu.curMenu, -1);
    EXPECT_FALSE(hud().pauseMenu.exitButtonReady);
    // 0.6 s is well inside the 1.5 s countdown, so this back key arrives while the lock is on.
    run(0.6);
    back();  // during the resume countdown: nothing
    EXPECT_EQ(hud().pauseMenu.curMenu, -1);
    ASSERT_TRUE(runUntil([&] { return !frozen(); }, 3));
    run(0.8);
    EXPECT_TRUE(hud().pauseMenu.exitButtonReady);
    // Not paused and the panel parked again: the locked key was dropped, not kept for later.
    EXPECT_FALSE(hud().pauseMenu.paused);
    EXPECT_NEAR(x("Panel_Buttons"), -1152, 1e-3);
}

// The resume comes 0.1 s into the slide, before there is a pause to end. It must be ignored, or
// the race could freeze with the menu leaving the screen.
TEST_F(HUDManagerTest, PressingResumeWhileTheMenuSlidesInLeavesItPausedOnScreen) {
    load();
    startRace();
    click("Pause_Button");
    run(0.1);
    click("Button_Resume");
    run(0.5);
    EXPECT_TRUE(hud().pauseMenu.paused);
    EXPECT_TRUE(frozen());
    EXPECT_EQ(hud().pauseMenu.curMenu, 0);
    EXPECT_NEAR(x("Panel_Buttons"), 0, 1e-3);
}

// The system's pause does two things: it lets the device sleep, whatever the race is doing, and it
// pauses a race that is running. The countdown case shows the first without the second.
TEST_F(HUDManagerTest, SystemPauseShowsTheMenuAtOnceAndOnlyWhileRacing) {
    load();
    systemPause(true);  // during the countdown: nothing in the race
    EXPECT_FALSE(hud().pauseMenu.paused);
    EXPECT_FALSE(eng::Device::neverSleep());
    systemPause(false);
    EXPECT_TRUE(eng::Device::neverSleep());

    startRace();
    systemPause(true);
    // No frames are run for a slide here: menu, dark cover and freeze must all be in place
    // already.
    EXPECT_TRUE(hud().pauseMenu.paused);
    EXPECT_TRUE(frozen());
    EXPECT_EQ(hud().pauseMenu.curMenu, 0);
    EXPECT_NEAR(x("Panel_Buttons"), 0, 1e-3);
    EXPECT_TRUE(shown("Sprite_Black_Fader"));
    EXPECT_FLOAT_EQ(object("Sprite_Black_Fader").getComponent<eng::UISprite>()->color.a, 0.75f);
    EXPECT_FALSE(eng::Device::neverSleep());

    systemPause(false);  // back from the background: still paused, the menu up
    run(1);
    EXPECT_TRUE(hud().pauseMenu.paused);
    EXPECT_NEAR(x("Panel_Buttons"), 0, 1e-3);
    EXPECT_TRUE(eng::Device::neverSleep());
}

// The system's pause puts the menu in place while its own slide is under way. A second later it
// must still stand at 0, not pushed on by the rest of that slide.
TEST_F(HUDManagerTest, SystemPauseDuringTheMenuSlideFreezesOnceWithTheMenuInPlace) {
    load();
    startRace();
    click("Pause_Button");
    run(0.1);
    systemPause(true);
    systemPause(false);
    run(1);
    EXPECT_TRUE(hud().pauseMenu.paused);
    EXPECT_TRUE(frozen());
    EXPECT_NEAR(x("Panel_Buttons"), 0, 1e-3);
}

// Goes from the pause menu to the options and straight back to the race: OK does not return to the
// pause menu, it stores the choices and starts the resume countdown.
TEST_F(HUDManagerTest, OptionsScreenSlidesInAndItsOkSavesTheSettingsAndResumes) {
    load();
    startRace();
    click("Pause_Button");
    run(0.4);
    // Called directly, because the button is not on screen in this state.
    hud().pauseMenu.optionsOKPressed();  // only the pause menu is up: nothing
    EXPECT_EQ(hud().pauseMenu.curMenu, 0);

    click("Button_Options");
    EXPECT_EQ(hud().pauseMenu.curMenu, 1);
    // A second slide would carry both panels on past their places, which the positions below would
    // show.
    hud().pauseMenu.optionsPressed();  // already up: nothing
    run(0.35);
    EXPECT_NEAR(x("Panel_Options"), 0, 1e-3);
    EXPECT_NEAR(x("Panel_Buttons"), -1152, 1e-3);

    click("Button_Steering");      // DIGITAL -> WHEEL
    click("Button_Acceleration");  // AUTO -> MANUAL
    click("Button_Options_OK");
    EXPECT_EQ(hud().pauseMenu.curMenu, -1);
    EXPECT_EQ(SaveGameManager::getSteeringMode(), "WHEEL");
    EXPECT_EQ(SaveGameManager::getAccelerationMode(), "MANUAL");
    EXPECT_TRUE(GameStateManager::hornEnabled);
    EXPECT_TRUE(GameStateManager::selektorEnabled);
    ASSERT_TRUE(runUntil([&] { return !frozen(); }, 3));
    EXPECT_NEAR(x("Panel_Options"), 1152, 1e-3);
    EXPECT_FALSE(shown("Panel_Options"));
    // The race goes on in the scheme chosen.
    EXPECT_TRUE(shown("Panel_WheelSteer"));
    EXPECT_TRUE(shown("Panel_DigitalGasBrake"));
}

// On this screen the back key acts as OK does. The steering that was changed is stored, and the
// acceleration that was not touched stays AUTO.
TEST_F(HUDManagerTest, BackKeyOnTheOptionsScreenResumesAndSavesToo) {
    load();
    startRace();
    back();
    run(0.4);
    click("Button_Options");
    run(0.35);
    click("Button_Steering");  // WHEEL
    back();
    EXPECT_EQ(hud().pauseMenu.curMenu, -1);
    EXPECT_EQ(SaveGameManager::getSteeringMode(), "WHEEL");
    EXPECT_EQ(SaveGameManager::getAccelerationMode(), "AUTO");
}

TEST_F(HUDManagerTest, CrashWithoutVideoFinishesAndShowsTheResultsAfterNineTenths) {
    load();
    startRace();
    crash();
    // The crash is noticed in a fixed step, so the state changes shortly after the call and not
    // within it.
    ASSERT_TRUE(runUntil([&] { return state() == GameState::FINISHED; }, 0.1));  // at the next fixed step
    EXPECT_FALSE(shown("Pause_Button"));
    EXPECT_FALSE(hud().pauseMenu.exitButtonReady);
    // The delay is measured from that fixed step, since the frame may come a little later.
    const double crashedAt = world().time().fixedTime;  // the fixed step that saw the crash
    ASSERT_TRUE(runUntil([&] { return shown("Panel_GameOver"); }, 3));
    EXPECT_NEAR(gameTime() - crashedAt, 0.9, 1.5 * kDt);
    EXPECT_FALSE(shown("Panel_Daily_Continue"));
    EXPECT_FALSE(shown("PanelHUD"));
    EXPECT_FALSE(shown("WatchAndShare_Button"));
    ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));
    EXPECT_NEAR(y("Panel_GameOver"), 180, 1e-3);
    // The results appear after 0.9 s and slide for 0.35 s, which gives 1.25 s until the freeze.
    // Both ends are sampled, hence the wider tolerance.
    EXPECT_NEAR(gameTime() - crashedAt, 1.25, 2.5 * kDt);
}

// Takes the offer once and crashes again. The first crash sets dailyContinuedOnce, so the second
// goes to the results although a video could still be had.
TEST_F(HUDManagerTest, ContinueOfferIsMadeOnceAndFreezesAfterItsSlide) {
    // The network is set up before the scene loads, so the race has it from the start.
    useVideoNetwork();
    load();
    startRace();
    crash();
    ASSERT_TRUE(runUntil([&] { return state() == GameState::FINISHED; }, 0.1));
    EXPECT_TRUE(hud().dailyContinuedOnce);
    EXPECT_TRUE(shown("Panel_Daily_Continue"));
    EXPECT_FALSE(shown("PanelHUD"));
    ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));
    EXPECT_NEAR(y("Panel_Daily_Continue"), 15, 1e-3);
    // While the offer is up, this name tells the back key which operation closes it.
    EXPECT_EQ(HUDManager::closeDialogCallback, "dailyContinueRejected");

    click("Daily_Continue_Button");
    EXPECT_EQ(video_.shown, 1);
    // Switched off by the first click, so a second one cannot start another video.
    EXPECT_FALSE(object("Daily_Continue_Button").getComponent<eng::UIButton>()->isEnabled);
    // Stands for the network's report that the video was watched to its end; the continue is given
    // here, not at the click.
    MyVideoAdManager::OnVideoCompleted();
    GameStateManager::carState = CarState::BLINKING;  // the crash detector's resetGame
    EXPECT_EQ(state(), GameState::RUNNING);
    EXPECT_FALSE(shown("Panel_Daily_Continue"));
    // A name left behind would make the next back key refuse an offer that is no longer there.
    EXPECT_TRUE(HUDManager::closeDialogCallback.empty());
    EXPECT_TRUE(frozen());  // until the resume countdown's "go"
    ASSERT_TRUE(runUntil([&] { return !frozen(); }, 3));
    EXPECT_TRUE(shown("PanelHUD"));

    // The second crash of the race always ends it.
    crash();
    run(0.1);
    EXPECT_FALSE(shown("Panel_Daily_Continue"));
    ASSERT_TRUE(runUntil([&] { return shown("Panel_GameOver"); }, 3));
}

// Both ways of refusing must end alike, so one body runs twice with a fresh scene each time.
TEST_F(HUDManagerTest, RefusingTheOfferByButtonOrBackKeyEndsTheRace) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "no button");
        useVideoNetwork();
        load();
        startRace();
        crash();
        ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));
        if (byBackKey)
            back();
        else
            click("Button_No_Thanks");
        EXPECT_EQ(state(), GameState::FINISHED);
        EXPECT_FALSE(shown("Panel_Daily_Continue"));
        EXPECT_TRUE(shown("Panel_GameOver"));
        EXPECT_TRUE(HUDManager::closeDialogCallback.empty());
        ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));  // frozen behind the results
        EXPECT_NEAR(y("Panel_GameOver"), 180, 1e-3);
        // The static state still says FINISHED here, and the next pass must start clean.
        race_test::resetClassWideState();
    }
}

// Without the completion report there is no reward. The video button stays off, and the callback
// stays set, so the offer can still be refused.
TEST_F(HUDManagerTest, VideoClosedBeforeItsRewardLeavesTheOfferUpFrozen) {
    useVideoNetwork();
    load();
    startRace();
    crash();
    ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));
    click("Daily_Continue_Button");
    MyVideoAdManager::OnVideoClosed();
    run(1);
    EXPECT_EQ(state(), GameState::FINISHED);
    EXPECT_TRUE(shown("Panel_Daily_Continue"));
    EXPECT_TRUE(frozen());
    EXPECT_FALSE(object("Daily_Continue_Button").getComponent<eng::UIButton>()->isEnabled);
    EXPECT_EQ(HUDManager::closeDialogCallback, "dailyContinueRejected");
}

// Covers the ways out from the results and from the pause menu. Each goes to menu_loader, which
// finds its real target in menuToLoad; only a restart keeps the device awake.
TEST_F(HUDManagerTest, LeavingTheRaceGoesThroughTheLoadingScene) {
    struct Case {
        const char* button;
        const char* menuToLoad;
        bool neverSleep;
    };
    for (const Case& c :
         {Case{"Button_Restart", "restart", true}, Case{"Button_MainMenu", "menu", false},
          Case{"Button_Garage", "carselect_new", false}, Case{"Button_Restart_Pause", "restart", true},
          Case{"Button_Garage_Pause", "carselect_new", false}}) {
        SCOPED_TRACE(c.button);
        load();
        startRace();
        // The suffix tells where a button lives: those ending in _Pause are reached through the
        // pause menu, the others through the results after a crash.
        if (std::string(c.button).ends_with("_Pause")) {
            click("Pause_Button");
            run(0.4);
        } else {
            crash();
            ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));
        }
        click(c.button);
        EXPECT_EQ(world().sceneName(), "menu_loader");
        EXPECT_EQ(GameStateManager::menuToLoad, c.menuToLoad);
        // The race was frozen when the button was clicked. The time scale belongs to the world and
        // not the scene, so unless it is set back the next scene would stand still.
        EXPECT_FLOAT_EQ(timeScale(), 1);
        EXPECT_EQ(eng::Device::neverSleep(), c.neverSleep);
        race_test::resetClassWideState();
    }
}

TEST_F(HUDManagerTest, BackKeyAfterTheRaceGoesToTheMainMenu) {
    load();
    startRace();
    crash();
    // Waits until the results have arrived, since the back key is locked after the crash.
    ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));
    back();
    EXPECT_EQ(world().sceneName(), "menu_loader");
    EXPECT_EQ(GameStateManager::menuToLoad, "menu");
}

TEST_F(HUDManagerTest, DialogCallbackThatNamesNoOperationIsLoggedAndTheBackKeyStillWorks) {
    load();
    startRace();
    // Callbacks are stored as text, so a wrong name shows up only when it is called. It must then
    // be logged and cleared, or it would hold up each later back key.
    HUDManager::closeDialogCallback = "noSuchDialogClosed";
    back();
    EXPECT_TRUE(logged("noSuchDialogClosed"));
    EXPECT_TRUE(HUDManager::closeDialogCallback.empty());
    EXPECT_EQ(hud().pauseMenu.curMenu, 0);          // the back key then did what it does without a dialog
    EXPECT_FALSE(hud().invoke("noSuchOperation"));  // by name, as UI data calls

    // A slide arrives and then calls its completion, once.
    eng::GameObject& vungle = object("Panel_Vungle");
    const float x0 = vungle.transform().localPosition().x;
    int completions = 0;
    // The distance is relative: the panel ends 40 to the right of where it was. The run lasts
    // twice as long as the slide, so a completion called again would be counted.
    hud().slides.slideHorizontal(vungle, 40, 0.1f, [&] { ++completions; });
    run(0.2);
    EXPECT_NEAR(vungle.transform().localPosition().x, x0 + 40, 1e-3);
    EXPECT_EQ(completions, 1);
}

// The race screen's model with one object taken out.
std::string modelWithout(const std::string& name) {
    nlohmann::json doc = eng::SceneLoader::document("ui/race_hud");
    // A std::function, because the lambda has to call itself for the children of children.
    std::function<bool(nlohmann::json&)> remove = [&](nlohmann::json& o) {
        if (!o.contains("children")) return false;
        auto& kids = o["children"];
        for (auto it = kids.begin(); it != kids.end(); ++it) {
            if ((*it)["name"] == name) {
                kids.erase(it);
                // Returns at once: the erase has made the iterator invalid, and one object is all
                // that is to go.
                return true;
            }
            if (remove(*it)) return true;
        }
        return false;
    };
    // If the name is not in the model, this fails. Otherwise the tests would go on with a complete
    // model and prove nothing.
    EXPECT_TRUE(remove(doc["object"])) << name;
    return doc.dump();
}

// A missing object must stop the load with its name in the message, not show up later as a null
// access in mid-race. The names stand for different kinds of need, from panels and labels to
// buttons and helper objects.
TEST_F(HUDManagerTest, SceneWithoutAnObjectTheScreenNeedsFailsToLoadNamingIt) {
    for (const char* name : {"Panel_Options", "Value_Score", "Sprite_Black_Fader", "Daily_Continue_Button",
                             "AndroidNativeShare", "OptionsSliderManager", "Button_BRAKE"}) {
        SCOPED_TRACE(name);
        assets_.write("ui/race_hud_without", modelWithout(name));
        writeScene("race_without", "", "ui/race_hud_without");
        try {
            load("race_without");
            // Reached only when the load did not throw.
            ADD_FAILURE() << "loaded without " << name;
        } catch (const eng::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        // Moves the world to a scene that loads before the next name is tried.
        world().loadSceneNow("menu");
    }
}

TEST_F(HUDManagerTest, OptionalObjectsMayBeMissing) {
    assets_.write("ui/race_hud_without", modelWithout("left_right_arrows"));
    // The text starts with a comma because it is added after objects the scene already has.
    writeScene("race_without", R"(, {"name": "ProFlareCamera"}, {"name": "MenuMusic",
        "components": [{"type": "AudioSource", "clip": "sounds/horn"}]})",
               "ui/race_hud_without");
    load("race_without");
    EXPECT_EQ(world().find("ProFlareCamera"), nullptr);  // deactivated
    startRace();
    // Gives the menu music time to fade, and shows that the race runs on without the arrows.
    run(5);
    EXPECT_EQ(world().find("MenuMusic"), nullptr);  // faded out and gone
    EXPECT_EQ(state(), GameState::RUNNING);
}

}  // namespace
