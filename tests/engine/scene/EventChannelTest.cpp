#include "engine/scene/EventChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxTrigger.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "support/TempAssets.h"

using namespace eng;

namespace {

std::vector<std::string> gLog;

struct Ping {
    std::string from;  // the phase that published it
};
struct Pong {
    int n = 0;
};

// Writes down every phase of the frame it takes part in, and publishes a Ping from each of them.
class PhaseProbe : public Component {
public:
    bool publishing = true;
    void log(const std::string& phase) {
        gLog.push_back(phase);
        if (publishing) world().events().publish(Ping{phase});
    }
    void awake() override {
        world().events().listen<Ping>(*this, [](const Ping& p) { gLog.push_back("heard " + p.from); });
    }
    void start() override { gLog.push_back("start"); }
    void fixedUpdate() override {
        log("fixed");
        startSequence(fixedStepSequence());
    }
    void onTriggerStay(BoxTrigger&) override { log("trigger"); }
    void update() override {
        log("update");
        startSequence(frameSequence());
        world().tweens().value(0, 1, 10, [this](float) { log("tween"); });
    }
    void lateUpdate() override { log("late"); }

private:
    Sequence fixedStepSequence() {
        co_await nextFixedStep();
        log("fixed sequence");
    }
    Sequence frameSequence() {
        co_await nextFrame();
        log("sequence");
        co_await endOfFrame();
        gLog.push_back("end of frame");
    }
};
ENG_COMPONENT(PhaseProbe) {}

class SystemProbe : public WorldSystem {
public:
    void afterInput(World&) override { gLog.push_back("input"); }
    void afterUpdate(World&) override { gLog.push_back("systems"); }
    void render(World&) override { gLog.push_back("render"); }
};

std::vector<std::string> framesFrom(size_t from) {
    return {gLog.begin() + static_cast<long>(from), gLog.end()};
}

}  // namespace

// The frame order of World.h, phase by phase, with the one point where queued events are read: after
// the timed sequences, before the tweens. What the tweens and late steps publish waits a frame.
TEST(EventChannel, FrameOrderProbeWithTheEventPass) {
    gLog.clear();
    World w;
    SystemProbe systems;
    w.addSystem(&systems);
    GameObject& a = w.createObject("a");
    a.addComponent<BoxTrigger>();
    a.addComponent<PhaseProbe>();
    w.createObject("b").addComponent<BoxTrigger>();

    w.frame(0.02);  // starts, one fixed step with the first contact
    w.frame(0.02);
    const size_t second = gLog.size();
    w.frame(0.02);
    const std::vector<std::string> expected = {
        "fixed", "trigger", "fixed sequence", "input", "update", "sequence",
        // The pass: the last frame's tweens and late step, then this frame's steps in their order.
        "heard tween", "heard late", "heard fixed", "heard trigger", "heard fixed sequence", "heard update",
        "heard sequence", "tween", "late", "systems", "render", "end of frame"};
    std::vector<std::string> third = framesFrom(second);
    // The tween from every earlier update runs each frame; one of each kind is enough here.
    std::vector<std::string> distinct;
    for (const std::string& s : third)
        if (distinct.empty() || distinct.back() != s) distinct.push_back(s);
    EXPECT_EQ(distinct, expected);
    w.removeSystem(&systems);
}

TEST(EventChannel, QueuedInPublishOrderAcrossTypesImmediateAtOnce) {
    World w;
    Component& owner = *w.createObject("listener").addComponent<PhaseProbe>();
    static_cast<PhaseProbe&>(owner).publishing = false;
    std::vector<std::string> heard;
    EventChannel& events = w.events();
    events.listen<Pong>(owner, [&](const Pong& p) { heard.push_back("pong " + std::to_string(p.n)); });
    events.listen<Ping>(owner, [&](const Ping& p) { heard.push_back("ping " + p.from); });

    events.publish(Pong{1});
    events.publish(Ping{"a"});
    events.publish(Pong{2});
    events.publishNow(Pong{3});
    EXPECT_EQ(heard, (std::vector<std::string>{"pong 3"})) << "publishNow does not wait for the pass";
    EXPECT_EQ(events.queued(), 3u);
    events.deliver();
    EXPECT_EQ(heard, (std::vector<std::string>{"pong 3", "pong 1", "ping a", "pong 2"}));
    EXPECT_EQ(events.queued(), 0u);
}

TEST(EventChannel, WhatAListenerPublishesWaitsForTheNextPass) {
    World w;
    Component& owner = *w.createObject("listener").addComponent<PhaseProbe>();
    int pongs = 0;
    EventChannel& events = w.events();
    events.listen<Pong>(owner, [&](const Pong& p) {
        ++pongs;
        if (p.n < 3) events.publish(Pong{p.n + 1});  // a chain that would never end inside one pass
    });
    events.publish(Pong{1});
    events.deliver();
    EXPECT_EQ(pongs, 1);
    events.deliver();
    events.deliver();
    events.deliver();
    EXPECT_EQ(pongs, 3);
}

TEST(EventChannel, ListenersGoWithTheirOwnerAndQueuedEventsWithTheScene) {
    testing_support::TempAssets assets;
    assets.write("scenes/empty", R"({"objects": []})");
    World w;
    GameObject& o = w.createObject("listener");
    Component& first = *o.addComponent<PhaseProbe>();
    Component& second = *w.createObject("other").addComponent<PhaseProbe>();
    int heardFirst = 0, heardSecond = 0;
    w.events().listen<Pong>(first, [&](const Pong&) { ++heardFirst; });
    w.events().listen<Pong>(second, [&](const Pong&) { ++heardSecond; });
    EXPECT_EQ(w.events().listeners<Pong>(), 2u);

    w.events().ignoreAll(second);
    w.events().publishNow(Pong{});
    EXPECT_EQ(heardFirst, 1);
    EXPECT_EQ(heardSecond, 0);

    w.destroy(o);
    w.frame(0.02);
    w.events().publishNow(Pong{});
    EXPECT_EQ(heardFirst, 1) << "a destroyed component hears nothing";
    EXPECT_EQ(w.events().listeners<Pong>(), 0u);

    w.events().publish(Pong{});
    w.loadSceneNow("empty");
    EXPECT_EQ(w.events().queued(), 0u) << "the events of the scene that went are dropped";
}
