// The speed lines show only near top speed, stronger the faster the car goes, and go out after a crash.
#include "race/SpeedLines.h"

#include <gtest/gtest.h>

#include "car/CarMover.h"
#include "engine/ui/UISprite.h"
#include "race/RaceScreenWorld.h"

namespace {

class SpeedLinesTest : public race_test::RaceScreenTest {
protected:
    SpeedLines& lines() { return *object("Speed_Lines").getComponent<SpeedLines>(); }
    // The strongest line drawn now.
    float brightest() {
        float most = 0;
        for (int i = 0; i < lines().lines; ++i)
            most = std::max(most,
                            object("Speed_Lines_" + std::to_string(i)).getComponent<eng::UISprite>()->alpha);
        return most;
    }
};

TEST_F(SpeedLinesTest, TheyGrowWithTheSpeedAndGoOutAfterACrash) {
    load();
    startRace();
    car().setEnabled(false);  // holds its speed
    car().curSpeed = lines().fromSpeed - 20;
    run(1.0);
    EXPECT_EQ(brightest(), 0) << "none at an ordinary speed";
    car().curSpeed = (lines().fromSpeed + lines().topSpeed) / 2;
    run(1.0);
    const float half = brightest();
    EXPECT_GT(half, 0);
    car().curSpeed = lines().topSpeed + 50;
    run(1.0);
    EXPECT_GT(brightest(), half);
    EXPECT_LE(brightest(), lines().maxAlpha + 1e-4f);
    crash();
    run(1.0);  // before the results come up
    EXPECT_EQ(brightest(), 0) << "the speed shown has run down";
}

}  // namespace
