// The end of a race: cash, best score, races played, game-service posts and the rewarded videos of the
// results screen.
#include "race/RaceResults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/GameStateManager.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "race/HUDManager.h"
#include "race/RaceScreenWorld.h"
#include "save/SaveGameManager.h"

namespace {

// Fixture for the end of a race. A score is built with playWow, ten points an overtake, and
// crash() ends the race; the tests then read the saved game, the labels and the calls the fakes
// recorded.
class RaceResultsTest : public race_test::RaceScreenTest {
protected:
    // The pause leaves a tiny time scale instead of zero, so a threshold is used and not a
    // comparison with 0.
    bool frozen() const { return timeScale() < 1e-6f; }
    // A race with `overtakes` cars passed, ended by a crash, its results up and the world frozen.
    void raceAndCrash(int overtakes) {
        load();
        startRace();
        // Each call adds 10 points without any car having to be passed, so overtakes = 120 makes a
        // race of 1200.
        for (int i = 0; i < overtakes; ++i) hud().playWow(0, 120);
        crash();
        ASSERT_TRUE(runUntil([&] { return frozen(); }, 5));
    }
    std::string prefsFileText() {
        // Flushed first, so that the file read below holds what the store still has in memory.
        prefs_->flush();
        std::ifstream in(dataDir_ / "prefs.json");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(RaceResultsTest, TheRoundedScoreBecomesCashOnDiskBeforeThePanelArrives) {
    // Starting from 1000 tells adding from overwriting: 12 overtakes are 120 points, so 1120 is
    // expected and not 120.
    SaveGameManager::saveTotalMoney(1000, true);
    load();
    startRace();
    for (int i = 0; i < 12; ++i) hud().playWow(0, 120);
    crash();
    // Waits for the panel only, not for the freeze that follows it, because the cash must already
    // be saved by now.
    ASSERT_TRUE(runUntil([&] { return shown("Panel_GameOver"); }, 3));
    EXPECT_EQ(fromDisk([] { return SaveGameManager::getTotalMoney(); }), 1120);
    EXPECT_EQ(SaveGameManager::getTimesPlayed(), 1);
    EXPECT_EQ(label("Label_FINAL_SCORE").text, "120");
    EXPECT_EQ(label("Value_Total_Cash").text, "1120") << "the cash total with this race's score";
    EXPECT_EQ(hud().finalizedScore(), 120);
    ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));
    // Read again after the freeze: a second payment on the way there would make it 1240.
    EXPECT_EQ(SaveGameManager::getTotalMoney(), 1120);  // once
}

TEST_F(RaceResultsTest, BestScoreIsSavedOnlyWhenGreaterOnceThePanelHasArrived) {
    struct Case {
        float stored;  // < 0: none stored
        int overtakes;
        float best;
    };
    // The four cases are nothing stored and nothing scored, a stored best that is beaten, one that
    // stands, and one that is exactly equalled.
    for (const Case& c : {Case{-1, 0, 0}, Case{50, 12, 120}, Case{200, 12, 200}, Case{120, 12, 120}}) {
        SCOPED_TRACE(c.stored);
        // A negative value skips the save, so the key is truly absent and not stored as 0.
        if (c.stored >= 0) SaveGameManager::saveBestSprintScoreNormal(c.stored);
        load();
        startRace();
        for (int i = 0; i < c.overtakes; ++i) hud().playWow(0, 120);
        crash();
        ASSERT_TRUE(runUntil([&] { return shown("Panel_GameOver"); }, 3));
        EXPECT_FLOAT_EQ(SaveGameManager::getBestSprintScoreNormal(), std::max(c.stored, 0.0f));  // not yet
        // The panel shows the best score this race leaves, a new best with its banner.
        EXPECT_EQ(label("Value_Best_Score").text, std::to_string(static_cast<int>(c.best)));
        // The comparison is strict: 120 against a stored 120 raises no banner, and 0 against
        // nothing stored raises none either.
        EXPECT_EQ(shown("Panel_New_Best"), c.overtakes * 10 > std::max(c.stored, 0.0f));
        ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));
        EXPECT_FLOAT_EQ(SaveGameManager::getBestSprintScoreNormal(), c.best);
        if (c.stored < 0) {
            // A race of 0 points does not beat the default of 0, so the key must not appear in the
            // file at all.
            EXPECT_EQ(prefsFileText().find(SaveGameManager::BEST_SPRINT_SCORE_NORMAL), std::string::npos);
        }
        EXPECT_EQ(SaveGameManager::getTimesPlayed(), 1);
        // The next case starts from a fresh save.
        prefs_->deleteAll();
        // The cases share one fixture, so the loop has to clear by hand what a new test would
        // start without. Otherwise the second case would read two races played, and its starting
        // best could come from the case before.
        resetStorage();
        race_test::resetClassWideState();
    }
}

TEST_F(RaceResultsTest, FinalScoreRoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float score;
        int finalized;
    };
    // Ties go to the even neighbour, 2.5 to 2 but 3.5 to 4. Negative and NaN scores give 0, and a
    // score beyond the range of int is held at its largest value, 2147483647.
    for (const Case& c :
         {Case{0, 0}, Case{2.5f, 2}, Case{3.5f, 4}, Case{10.49f, 10}, Case{120, 120}, Case{-1, 0},
          Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{1e12f, 2147483647}})
        EXPECT_EQ(RaceResults::finalize(c.score), c.finalized) << c.score;
}

TEST_F(RaceResultsTest, SignedInRacesPostTheScoreAndTheAchievementsItReached) {
    // The class-wide reset leaves no client set, so a test that expects posts has to attach one
    // before the race ends.
    GPGSManager::Instance().setClient(&services_);
    // 1200 points pass all three marks. The whole list is compared, so the order counts too: the
    // score first, then the achievements from the lowest up.
    raceAndCrash(120);  // 1200 points
    EXPECT_EQ(services_.calls,
              (std::vector<std::string>{"score 1200", "unlock achievement_first_250",
                                        "unlock achievement_second_500", "unlock achievement_third_1000"}));
    services_.calls.clear();
    // The world is frozen by now, so these clicks also show that the results buttons work while
    // game time stands still.
    click("Button_Leaderboard");
    click("Button_Achievements");
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"leaderboard UI", "achievements UI"}));
}

TEST_F(RaceResultsTest, SignedOutRacesPostNothingAndStillPay) {
    services_.signedIn = false;
    GPGSManager::Instance().setClient(&services_);
    raceAndCrash(30);
    click("Button_Leaderboard");
    EXPECT_TRUE(services_.calls.empty());
    // 30 overtakes pay 300; neither the cash nor the best score depends on being signed in.
    EXPECT_EQ(SaveGameManager::getTotalMoney(), 300);
    EXPECT_FLOAT_EQ(SaveGameManager::getBestSprintScoreNormal(), 300);
}

TEST_F(RaceResultsTest, ResultsVideoPaysFiveHundredAndTheBackKeyClosesOnlyTheRewardDialog) {
    for (const char* button : {"500_Button_AfterGame", "Vungle_Button_AfterGame"}) {
        SCOPED_TRACE(button);
        // Set back to 0 for each button, so the second round cannot pass on the 500 earned in the
        // first.
        SaveGameManager::saveTotalMoney(0, true);
        video_.shown = 0;
        // A race without overtakes pays nothing, so the 500 found later can only come from the
        // video.
        raceAndCrash(0);
        useVideoNetwork();  // a video has loaded since the crash
        // Read before the click, because the panel slides 800 units to the left from here.
        const float vungleX = object("Panel_Vungle").transform().localPosition().x;
        click(button);
        EXPECT_EQ(video_.shown, 1);
        EXPECT_FALSE(object(button).getComponent<eng::UIButton>()->isEnabled);
        if (std::string(button) == "Vungle_Button_AfterGame") {
            EXPECT_EQ(label("Label_Vungle_Button").text, "Please wait...");
        }

        // Called directly, in place of the video network reporting a finished video. Up to here
        // the click has only started the video and disabled the button.
        MyVideoAdManager::OnVideoCompleted();
        EXPECT_EQ(fromDisk([] { return SaveGameManager::getTotalMoney(); }), 500);
        EXPECT_TRUE(shown("Panel_Vungle_Reward"));
        EXPECT_EQ(label("Label_Vungle_Success").text, "Congratulations! You earned 500 cash.");
        EXPECT_EQ(label("Label_Top_Right_Money").text, "500");
        EXPECT_EQ(object("Sprite_Black_Fader").getComponent<eng::UISprite>()->depth, 255);
        EXPECT_EQ(HUDManager::closeDialogCallback, "vungleRewardBackPressed");
        // The world is still frozen, so the slide can only finish in these 0.4 s if it runs on
        // real time.
        run(0.4);
        EXPECT_NEAR(object("Panel_Vungle").transform().localPosition().x, vungleX - 800, 1e-3);

        // The first back press goes to the dialog's callback and clears it; with no callback left,
        // the second one leaves the results.
        back();
        EXPECT_FALSE(shown("Panel_Vungle_Reward"));
        EXPECT_TRUE(HUDManager::closeDialogCallback.empty());
        EXPECT_EQ(object("Sprite_Black_Fader").getComponent<eng::UISprite>()->depth, 50);
        EXPECT_EQ(world().sceneName(), "race_test");  // still on the results
        back();
        EXPECT_EQ(world().sceneName(), "menu_loader");
        race_test::resetClassWideState();
    }
}

TEST_F(RaceResultsTest, VideoWatchedForTheContinueResumesWithoutCash) {
    useVideoNetwork();
    load();
    startRace();
    for (int i = 0; i < 5; ++i) hud().playWow(0, 120);
    crash();
    ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));
    click("Daily_Continue_Button");
    // The same callback as for the results video, but after the continue button it resumes the
    // race instead of paying 500.
    MyVideoAdManager::OnVideoCompleted();
    EXPECT_EQ(GameStateManager::gameState, GameState::RUNNING);
    EXPECT_FALSE(shown("Panel_Vungle_Reward"));
    EXPECT_EQ(SaveGameManager::getTotalMoney(), 0);
    GameStateManager::carState = CarState::BLINKING;
    ASSERT_TRUE(runUntil([&] { return !frozen(); }, 3));
    // Both parts of the race count once, at the one game over.
    for (int i = 0; i < 5; ++i) hud().playWow(0, 120);
    crash();
    ASSERT_TRUE(runUntil([&] { return frozen(); }, 3));
    // 5 + 5 overtakes make 100. Paying at both crashes would have given 50 and then 100 more.
    EXPECT_EQ(SaveGameManager::getTotalMoney(), 100);
    EXPECT_EQ(SaveGameManager::getTimesPlayed(), 1);
}

}  // namespace
