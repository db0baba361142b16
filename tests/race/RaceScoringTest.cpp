// Scoring on the race screen: the rising overtake texts, the score and speed labels, the speed-ups.
#include "race/RaceScoring.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/ui/UILabel.h"
#include "race/HUDManager.h"
#include "race/RaceScreenWorld.h"

namespace {

using race_test::kDt;

// Fixture for what the race screen shows while driving. Overtakes are fed in through playWow and
// speeds written straight into the car, so that each expected label follows from known numbers.
class RaceScoringTest : public race_test::RaceScreenTest {
protected:
    // Returns a copy, so a position kept across frames does not follow the object.
    glm::vec3 at(const std::string& name) { return object(name).transform().localPosition(); }
};

TEST_F(RaceScoringTest, FiveQuickOvertakesScoreFiftyAndTheFifthReusesTheFirstText) {
    load();
    startRace();
    // The second and fifth cars share x = -10, which makes the reused first text start just where
    // the second one stands.
    const float lanes[5] = {-30, -10, 10, 30, -10};
    // No frame runs between the calls, so all five overtakes fall in the same instant.
    for (float x : lanes) hud().playWow(x, 120);
    EXPECT_FLOAT_EQ(HUDManager::curScore, 50);
    EXPECT_EQ(hud().wowTextNo(), 5);
    // x = car x * 5 + 60; each has made its first step up from -330.
    EXPECT_FLOAT_EQ(at("WowText_1").x, -10 * 5 + 60);
    // The first text was placed at -30 * 5 + 60 = -90 and then moved by the fifth overtake to -10
    // * 5 + 60 = 10, the same x as this one.
    EXPECT_FLOAT_EQ(at("WowText_2").x, -10 * 5 + 60);
    EXPECT_FLOAT_EQ(at("WowText_3").x, 10 * 5 + 60);
    EXPECT_FLOAT_EQ(at("WowText_4").x, 30 * 5 + 60);
    for (const char* name : {"WowText_1", "WowText_2", "WowText_3", "WowText_4"})
        EXPECT_EQ(label(name).text, "+10");
    // The second text is left out because it has been pushed up; the check below covers it.
    for (const char* name : {"WowText_1", "WowText_3", "WowText_4"}) EXPECT_NEAR(at(name).y, -330, 2) << name;
    // The second text stood where the fifth starts: it has moved up out of its way.
    EXPECT_GT(at("WowText_2").y, at("WowText_1").y + label("WowText_1").fontSize);
}

TEST_F(RaceScoringTest, TextsOfQuickOvertakesNeverCoverOneAnother) {
    load();
    startRace();
    struct Overtake {
        double after;  // seconds after the one before
        float x;       // the world x of the car passed
    };
    // Cars passed in one lane, in neighbouring lanes, and all four texts on screen at once.
    const Overtake overtakes[] = {{0, -10},    {0.1, -10}, {0.05, -8}, {0.3, 10},
                                  {0.05, -10}, {0.6, 30},  {0.2, 30}};
    // Estimates the area of a text as left, bottom, right, top. "+10" is three characters of about
    // 0.55 of the font size each, so at size 40 the text is 66 wide, 33 to either side of its x.
    auto box = [&](const char* name) {
        const glm::vec3 p = at(name);
        const float half = 0.55f * label(name).fontSize * 3 * 0.5f, h = label(name).fontSize;
        return glm::vec4(p.x - half, p.y, p.x + half, p.y + h);
    };
    const char* names[] = {"WowText_1", "WowText_2", "WowText_3", "WowText_4"};
    for (const Overtake& o : overtakes) {
        run(o.after);
        hud().playWow(o.x, 150);
        // The frame runs after each check, so the first look is at the texts just as playWow left
        // them, before any time has passed.
        for (int f = 0; f < 6; ++f, frame())
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j) {
                    // Parked texts share x = 5000 and would count as overlapping there, so a pair
                    // with one of them is skipped.
                    if (at(names[i]).x >= 5000 || at(names[j]).x >= 5000) continue;
                    const glm::vec4 a = box(names[i]), b = box(names[j]);
                    // Two boxes overlap when they do so on both axes. One unit is allowed
                    // vertically, so that texts stacked edge to edge pass.
                    EXPECT_FALSE(a.x < b.z && b.x < a.z && a.y < b.w - 1 && b.y < a.w - 1)
                        << names[i] << " and " << names[j] << " overlap at " << gameTime() << " s";
                }
    }
    run(3);
    for (const char* name : names) EXPECT_FLOAT_EQ(at(name).x, 5000) << name << " rose and was parked";
}

TEST_F(RaceScoringTest, OvertakeTextRisesFadesAndIsParked) {
    load();
    startRace();
    hud().playWow(10, 120);
    eng::UILabel& text = label("WowText_1");
    EXPECT_EQ(text.color, glm::vec4(1, 0.78f, 0, 1));
    // Checked part of the way: after one second the text is over 45 units up and almost faded out,
    // but the rise ends at 80.
    run(1.0);
    EXPECT_GT(at("WowText_1").y, -330 + 45);
    EXPECT_LT(text.alpha, 0.2f);
    run(1.0);
    EXPECT_FLOAT_EQ(at("WowText_1").x, 5000);  // parked off screen
    // Parking moves only x; y stays near the end of the rise, -330 + 80 = -250.
    EXPECT_NEAR(at("WowText_1").y, -330 + 80, 2);
}

TEST_F(RaceScoringTest, ScoreLabelIsRewrittenAtMostEveryFifteenHundredths) {
    load();
    startRace();
    std::vector<double> changes;
    std::string last = label("Value_Score").text;
    for (int i = 0; i < 60; ++i) {  // an overtake every frame for a second
        hud().playWow(0, 120);
        frame();
        if (label("Value_Score").text != last) {
            last = label("Value_Score").text;
            changes.push_back(gameTime());
        }
    }
    // Makes sure there are gaps to measure, as the loop below would pass on an empty list.
    ASSERT_GE(changes.size(), 5u);
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_GT(changes[i] - changes[i - 1], 0.15 - 1e-6);
    // Longer than the 0.15 s limit, so the last points get written: 60 overtakes at 10 each are
    // 600.
    run(0.2);
    EXPECT_EQ(label("Value_Score").text, "600");
}

TEST_F(RaceScoringTest, SpeedLabelShowsTheRoundedSpeedAndNothingBelowHalf) {
    load();
    startRace();
    struct Case {
        float speed;
        const char* shown;
    };
    // Halves go up here, 0.5 to "1", unlike the final score, which rounds them to even. A speed
    // that rounds to 0 leaves the label empty instead of showing "0".
    for (const Case& c :
         {Case{0, ""}, Case{0.4f, ""}, Case{0.5f, "1"}, Case{99.5f, "100"}, Case{137.4f, "137"}}) {
        SCOPED_TRACE(c.speed);
        car().setEnabled(false);  // holds its speed
        car().curSpeed = c.speed;
        run(0.2);
        EXPECT_EQ(label("Value_Speed").text, c.shown);
    }
}

TEST_F(RaceScoringTest, FirstSpeedUpComes21SecondsAfterTheSceneStartsThenEvery15) {
    load();
    // load() has already run one frame, so the scene started one frame before the present time.
    const double sceneStart = gameTime() - kDt;
    startRace();
    std::vector<double> speedUps;
    // 37 s takes in the speed-ups at 21 and 21 + 15 = 36, and ends well before the next one at 51.
    while (gameTime() < sceneStart + 37) {
        car().curSpeed = 100;  // below the top speed, so a jump of 17 stands out from the acceleration
        frame();
        // The speed is set back to 100 before every frame, so the difference is that frame's gain
        // alone; more than 10 can only be a speed-up.
        if (car().curSpeed - 100 > 10) {
            speedUps.push_back(gameTime() - sceneStart);
            EXPECT_NEAR(car().curSpeed - 100, 17, 1) << "a speed-up adds 17 (and a frame's acceleration)";
        }
    }
    ASSERT_EQ(speedUps.size(), 2u);
    EXPECT_NEAR(speedUps[0], 21, 2 * kDt);
    EXPECT_NEAR(speedUps[1], 36, 2 * kDt);
}

TEST_F(RaceScoringTest, SpeedUpLabelBlinksSevenTimesThenStaysHidden) {
    load();
    startRace();
    ASSERT_TRUE(runUntil([&] { return shown("Label_Speed_Up"); }, 25));
    int changes = 0;
    // The label is showing when the count starts, so an odd number of changes leaves it hidden:
    // the first change turns it off and so does the seventh.
    bool was = true;
    for (int i = 0; i < 240; ++i) {
        frame();
        if (shown("Label_Speed_Up") != was) {
            was = !was;
            ++changes;
        }
    }
    EXPECT_EQ(changes, 7);
    EXPECT_FALSE(shown("Label_Speed_Up"));
}

TEST_F(RaceScoringTest, AfterACrashTheSpeedShownRunsDownAndNoSpeedUpLabelBlinks) {
    load();
    startRace();
    car().setEnabled(false);  // holds its speed
    car().curSpeed = 243;
    run(0.3);
    EXPECT_EQ(label("Value_Speed").text, "243");
    // Crash a moment before the first speed-up is due (21 s after the scene started) and just as one blinks.
    ASSERT_TRUE(runUntil([&] { return gameTime() > 20.5; }, 30));
    crash();
    // Kept to show that the number on the label and the car's real speed part ways after the
    // crash.
    const float carSpeed = car().curSpeed;
    std::vector<int> shownSpeeds;
    bool bannerShown = false;
    // At 60 frames a second these are 1.2 s, so the loop runs past 21 s, when the speed-up would
    // have come.
    for (int f = 0; f < 72; ++f) {  // until the results freeze the world, 1.25 s after the crash
        frame();
        bannerShown |= shown("Label_Speed_Up");
        const std::string& t = label("Value_Speed").text;
        // An empty label means a speed of 0, and std::stoi would throw on it.
        shownSpeeds.push_back(t.empty() ? 0 : std::stoi(t));
    }
    EXPECT_FALSE(bannerShown) << "no speed-up label over a finished race";
    // Read from the back the values must be in rising order, so in time they never rise; equal
    // neighbours are allowed, as the label is not rewritten every frame.
    EXPECT_TRUE(std::is_sorted(shownSpeeds.rbegin(), shownSpeeds.rend())) << "the speed shown only falls";
    EXPECT_EQ(shownSpeeds.back(), 0) << "and reaches nothing";
    EXPECT_GE(car().curSpeed, carSpeed) << "the car itself keeps its speed (the camera runs on with it)";
}

TEST_F(RaceScoringTest, ASpeedUpLabelBlinkingAtACrashGoesOut) {
    load();
    startRace();
    ASSERT_TRUE(runUntil([&] { return shown("Label_Speed_Up"); }, 25));
    crash();
    run(0.1);
    EXPECT_FALSE(shown("Label_Speed_Up"));
    // Looks again later, so that a blink still in progress at the crash cannot have left the label
    // on.
    run(3);
    EXPECT_FALSE(shown("Label_Speed_Up"));
}

TEST_F(RaceScoringTest, FrozenWorldDoesNotAdvanceTheSpeedUpClock) {
    load();
    const double sceneStart = gameTime() - kDt;
    startRace();
    run(5);
    click("Pause_Button");
    // 5 + 30 seconds is past the 21 s mark, so a clock on real time would have the label up by the
    // time the race resumes.
    run(30);  // real seconds with the pause menu up
    click("Button_Resume");
    ASSERT_TRUE(runUntil([&] { return !hud().pauseMenu.paused; }, 3));
    EXPECT_FALSE(shown("Label_Speed_Up"));
    ASSERT_TRUE(runUntil([&] { return shown("Label_Speed_Up"); }, 25));
    // Measured in game time: the 30 s in the menu add almost nothing, and the speed-up still comes
    // 21 s after the scene started.
    EXPECT_NEAR(gameTime() - sceneStart, 21, 2 * kDt);
}

}  // namespace
