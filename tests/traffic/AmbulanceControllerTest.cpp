// The ambulance's siren: one placing in 22 with its lights flashing and its sound playing, one flashing
// sequence at a time, dark and silent again after the car's reset.
#include "traffic/AmbulanceController.h"

#include <gtest/gtest.h>

#include "engine/sound/AudioSource.h"
#include "traffic/TrafficTestWorld.h"

using traffic_test::Options;
using traffic_test::TrafficWorld;

namespace {

struct Ambulance {
    TrafficWorld w;
    TrafficMover& tm;
    AmbulanceController& siren;
    eng::GameObject& left;
    eng::GameObject& right;
    eng::AudioSource& sound;

    static Options options() {
        Options o;
        o.templates = {"traffic/ambulance"};
        return o;
    }
    Ambulance()
        : w(options()),
          tm(w.place(0, 2, 300, 60)),
          siren(*tm.ambulanceController),
          left(*siren.leftSiren),
          right(*siren.rightSiren),
          sound(*tm.ambulanceSirenAudioSource) {
        w.holdPlayerSpeed(60);
    }
    // Which light is lit: 'L', 'R', '-' (neither) or '2' (both).
    char lit() const {
        const bool l = left.activeSelf(), r = right.activeSelf();
        return l && r ? '2' : l ? 'L' : r ? 'R' : '-';
    }
    // The lights every tenth of a second for `seconds`.
    std::string watch(double seconds) {
        std::string s;
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
            w.seconds(0.1);
            s += lit();
        }
        return s;
    }
};

}  // namespace

TEST(AmbulanceController, WithoutSirenNeitherLightNorSound) {
    Ambulance a;
    a.tm.setSiren(false);
    EXPECT_EQ(a.watch(1.5), "---------------");
    EXPECT_FALSE(a.sound.isPlaying());
    EXPECT_FALSE(a.sound.enabled());
}

TEST(AmbulanceController, TheLightsTakeTurnsEveryHalfSecondWithTheSirenPlaying) {
    Ambulance a;
    a.tm.setSiren(true);
    EXPECT_EQ(a.lit(), 'L');
    EXPECT_TRUE(a.sound.isPlaying());
    EXPECT_EQ(a.sound.clipName(), "sounds/siren");
    EXPECT_EQ(a.watch(2.0),
              "LLLLRRRRRLLLLLRRRRRL");  // sampled at 0.1, 0.2, ...: the flips fall at 0.5, 1.0, 1.5
}

// Off and on again within half a second: the new sequence ends at once and the first carries on, so
// the lights still take turns every half second rather than twice as often.
TEST(AmbulanceController, OffAndOnAgainKeepsASingleFlashingSequence) {
    Ambulance a;
    a.tm.setSiren(true);
    a.w.seconds(0.2);
    a.tm.setSiren(false);
    EXPECT_EQ(a.lit(), '-');
    a.tm.setSiren(true);
    EXPECT_TRUE(a.siren.isRunning);
    const std::string seen = a.watch(2.0);
    EXPECT_EQ(seen, "--RRRRRLLLLLRRRRRLLL") << "the first sequence's next phase comes 0.5 s after its last";
}

TEST(AmbulanceController, AfterTheResetBothLightsAreDarkAndTheSirenSilent) {
    Ambulance a;
    a.tm.setSiren(true);
    a.w.seconds(0.7);
    ASSERT_NE(a.lit(), '-');
    a.tm.reset();
    EXPECT_EQ(a.lit(), '-');
    EXPECT_FALSE(a.sound.isPlaying());
    a.w.seconds(1);
    EXPECT_EQ(a.lit(), '-');
    EXPECT_FALSE(a.siren.isRunning);
}

// Placed by the spawner, about one ambulance in 22 runs with its siren.
TEST(AmbulanceController, OnePlacingIn22RunsTheSiren) {
    Ambulance a;
    a.tm.reset();
    eng::Random::seedAll(5);
    int on = 0;
    const int placings = 2200;
    for (int i = 0; i < placings; ++i) {
        a.w.spawner().SpawnCar(a.tm, 2, 60, 500);
        on += a.siren.sirenOn ? 1 : 0;
        a.tm.reset();
    }
    EXPECT_NEAR(on, placings / 22, 30);
}
