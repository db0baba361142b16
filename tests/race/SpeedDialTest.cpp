// The speed dial's arc follows the speed shown on the race screen.
#include "race/SpeedDial.h"

#include <gtest/gtest.h>

#include "car/CarMover.h"
#include "engine/ui/UISprite.h"
#include "race/RaceScreenWorld.h"

namespace {

class SpeedDialTest : public race_test::RaceScreenTest {
protected:
    SpeedDial& dial() { return *object("Panel_Speed").getComponent<SpeedDial>(); }
    // Segments drawn at more than half their lit colour's strength.
    int litSegments() {
        int lit = 0;
        for (int i = 0; i < dial().segments; ++i) {
            const auto* s = object("Panel_Speed_Segment_" + std::to_string(i)).getComponent<eng::UISprite>();
            if (s->color.a > (dial().dimColor.a + dial().litColor.a) * 0.5f) ++lit;
        }
        return lit;
    }
};

TEST_F(SpeedDialTest, TheArcIsLitUpToTheShareOfItsTopSpeed) {
    load();
    startRace();
    car().setEnabled(false);  // holds its speed
    const int n = dial().segments;
    struct Case {
        float speed;
        int lit;
    };
    for (const Case& c : {Case{0, 0}, Case{90, n / 4}, Case{180, n / 2}, Case{360, n}, Case{999, n}}) {
        car().curSpeed = c.speed;
        run(1.5);
        EXPECT_NEAR(litSegments(), c.lit, 1) << c.speed;
    }
    // The segments near the top glow hot.
    const auto* last = object("Panel_Speed_Segment_" + std::to_string(n - 1)).getComponent<eng::UISprite>();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(last->color[i], dial().hotColor[i], 0.01f) << i;
}

TEST_F(SpeedDialTest, TheArcMovesSmoothlyAndRunsDownAfterACrash) {
    load();
    startRace();
    car().setEnabled(false);
    car().curSpeed = 240;
    run(1.5);
    const float high = dial().shownShare;
    EXPECT_NEAR(high, 240.0f / dial().maxSpeed, 0.01f);
    crash();
    frame();
    EXPECT_GT(dial().shownShare, high * 0.8f) << "no jump";
    run(1.0);  // before the results come up
    EXPECT_LT(dial().shownShare, 0.02f);
}

}  // namespace
