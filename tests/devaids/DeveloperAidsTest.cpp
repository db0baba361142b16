// The frame-rate label and the screenshot key.
#include <gtest/gtest.h>

#include <fstream>

#include "devaids/FrameRate.h"
#include "devaids/FrameRateToggle.h"
#include "devaids/TakeScreenshot.h"
#include "engine/platform/Device.h"
#include "engine/ui/UILabel.h"
#include "race/RaceScreenWorld.h"

namespace {

class DeveloperAidsTest : public race_test::RaceScreenTest {
protected:
    // Press and release are pushed before separate frames, so each gets a frame of its own. Two
    // frames have therefore passed when a test looks at the result.
    void key(eng::Key k) {
        world().input().push({eng::InputEvent::Type::KeyDown, k});
        frame();
        world().input().push({eng::InputEvent::Type::KeyUp, k});
        frame();
    }
};

TEST_F(DeveloperAidsTest, F9WritesTheNextFreeScreenshotNumber) {
    // The text "old" stands in for a picture, so that an overwritten file can be told from one
    // left alone.
    for (const char* name : {"screenshot1.png", "screenshot2.png"}) std::ofstream(dataDir_ / name) << "old";
    assets_.write("scenes/aids", R"({"objects": [{"name": "Aids", "prefab": "ui/developer_aids"}]})");
    load("aids");
    key(eng::Key::F9);
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "screenshot3.png"));
    std::ifstream old(dataDir_ / "screenshot2.png");
    std::string text;
    old >> text;
    EXPECT_EQ(text, "old") << "earlier shots are kept";
    // The second press has to count the file written by the first, which moves the next free
    // number from 3 to 4.
    key(eng::Key::F9);
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "screenshot4.png"));
}

TEST_F(DeveloperAidsTest, F3ShowsTheFrameRateLabel) {
    // The switch is static and outlives the scene, so it is set before loading and put back at the
    // end for the tests that follow.
    FrameRateToggle::shown = false;
    assets_.write("scenes/aids", R"({"objects": [{"name": "Aids", "prefab": "ui/developer_aids"}]})");
    load("aids");
    EXPECT_EQ(world().find("Aids/FPS_Label"), nullptr) << "hidden unless switched on";
    key(eng::Key::F3);
    eng::GameObject* label = world().find("Aids/FPS_Label");
    ASSERT_NE(label, nullptr);
    // The label gets its text only when an averaging interval ends, so the test has to run past
    // the first one.
    run(0.6);
    EXPECT_EQ(label->getComponent<eng::UILabel>()->text, "60.0 fps");
    FrameRateToggle::shown = false;
}

TEST(FrameRateTest, TheRateIsAveragedOverTheIntervalAndWeightedByTheTimeScale) {
    struct Case {
        float timeScale;
        float frameSeconds;
        const char* shown;
    };
    // The third case is 60 frames a second at half speed: 60 * 0.5 = 30. A time scale of 0 must
    // show 0.0 and still let the interval end, or the loop below would not stop.
    for (const Case& c : {Case{1, 1 / 60.0f, "60.0 fps"}, Case{1, 1 / 30.0f, "30.0 fps"},
                          Case{0.5f, 1 / 60.0f, "30.0 fps"}, Case{0, 1 / 60.0f, "0.0 fps"}}) {
        float accum = 0, timeleft = 0.5f;
        int frames = 0;
        eng::UILabel label;
        while (label.text.empty())
            FrameRate::count(accum, frames, timeleft, 0.5f, c.frameSeconds, c.timeScale, &label);
        EXPECT_EQ(label.text, c.shown) << c.timeScale;
        // Writing the text also starts the next interval: the frame count is back at zero and the
        // full half second is left.
        EXPECT_EQ(frames, 0);
        EXPECT_FLOAT_EQ(timeleft, 0.5f);
    }
}

}  // namespace
