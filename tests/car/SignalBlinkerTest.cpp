// Turn-signal lamps of traffic cars.
#include "car/effects/SignalBlinker.h"

#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/World.h"

namespace {

// The members are built in the order written, so the world must stay first: the lamp, its mirror
// child and both components are made in it.
struct Lamp {
    eng::World world;
    eng::GameObject& lamp = world.createObject("signal_left");
    eng::GameObject& mirror = world.createObject("signal_mirror", &lamp.transform());
    eng::MeshRenderer* renderer = lamp.addComponent<eng::MeshRenderer>();
    SignalBlinker* blinker = lamp.addComponent<SignalBlinker>();

    // Whether the lamp shows, sampled once per frame for `frames` frames.
    std::vector<bool> run(int frames) {
        std::vector<bool> shown;
        for (int i = 0; i < frames; ++i) {
            // The sample is taken after the frame has run, so entry i shows the lamp as frame i
            // left it.
            world.frame(1.0 / 60);
            shown.push_back(renderer->enabled());
        }
        return shown;
    }
};

// Counts the changes between neighbouring samples; on, on, off, on gives 2.
int flips(const std::vector<bool>& v) {
    int n = 0;
    for (size_t i = 1; i < v.size(); ++i) n += v[i] != v[i - 1];
    return n;
}

}  // namespace

TEST(SignalBlinker, BlinksEveryThirdOfASecondUntilSwitchedOff) {
    Lamp l;
    EXPECT_FALSE(l.mirror.activeSelf()) << "no mirror flares with our graphics";
    l.run(1);
    l.blinker->startSequence(l.blinker->setSignalOn(true));
    EXPECT_TRUE(l.renderer->enabled());
    const auto shown = l.run(120);  // 2 s
    // A flip every third of a second makes about 6 in 2 s; one either way allows for where the
    // first falls.
    EXPECT_GE(flips(shown), 5);
    EXPECT_LE(flips(shown), 7);
    l.blinker->startSequence(l.blinker->setSignalOn(false));
    EXPECT_FALSE(l.renderer->enabled());
    EXPECT_EQ(flips(l.run(60)), 0);
}

// Each start adds a sequence of its own, so two flips per step put the lamp back before it is
// sampled.
TEST(SignalBlinker, TwoBlinksOnOneLampCancelOut) {
    Lamp l;
    l.run(1);
    l.blinker->startSequence(l.blinker->setSignalOn(true));
    l.blinker->startSequence(l.blinker->setSignalOn(true));
    EXPECT_EQ(flips(l.run(120)), 0) << "both flip in the same frame";
    EXPECT_TRUE(l.renderer->enabled());
}
