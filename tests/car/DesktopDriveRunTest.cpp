// The practice road driven end to end through the headless game program with an input script, first
// with the keyboard and then with a gamepad, as a desktop player would.
#include <gtest/gtest.h>

#include "support/HeadlessRun.h"

namespace {

TEST(DesktopDriveRun, ThePracticeRoadIsDrivenWithTheKeyboardAloneAndWithAGamepad) {
    testing_support::HeadlessRun run;
    ASSERT_EQ(run.run({"--scene", "practice", "--seconds", "10", "--trace",
                       "CarMover.curLaneNo,CarMover.brakePressed", "--trace-every", "0.1"},
                      R"(
        1.0 key tap Right          # lane 1 -> 2
        2.0 key down Down          # brake held two seconds, changing lane meanwhile
        2.5 key tap A              # lane 2 -> 1
        4.0 key up Down
        5.0 pad tap DpadRight      # lane 1 -> 2
        6.0 pad axis LeftX 0.9     # a flick right, held: one lane, 2 -> 3
        7.0 pad axis LeftX 0
        8.0 pad axis RightTrigger 1
        9.0 pad axis RightTrigger 0
    )"),
              0)
        << run.errors;

    struct Expect {
        double t;
        int lane;
        bool braking;
    } expected[] = {{0.9, 1, false}, {1.9, 2, false}, {2.4, 2, true},  {3.9, 1, true}, {4.5, 1, false},
                    {5.9, 2, false}, {6.9, 3, false}, {7.9, 3, false}, {8.5, 3, true}, {9.5, 3, false}};
    for (const Expect& e : expected) {
        EXPECT_EQ(run.at(e.t)["CarMover.curLaneNo"].get<int>(), e.lane) << "at " << e.t << " s";
        EXPECT_EQ(run.at(e.t)["CarMover.brakePressed"].get<bool>(), e.braking) << "at " << e.t << " s";
    }
}

}  // namespace
