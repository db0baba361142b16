#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxTrigger.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "support/TempAssets.h"

using namespace eng;

namespace {

// Records its lifecycle and runs the sequences a test hands it.
class Probe : public Component {
public:
    int awakes = 0, enables = 0, disables = 0, starts = 0, updates = 0, fixedUpdates = 0, destroys = 0;
    long startFrame = -1;
    std::vector<std::string> triggerLog;
    int counter = 0;
    Handle<GameObject> friendObject;

    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
    void start() override {
        ++starts;
        startFrame = static_cast<long>(time().frameCount);
    }
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixedUpdates; }
    void onDestroy() override { ++destroys; }
    void onTriggerEnter(BoxTrigger& o) override { triggerLog.push_back("enter " + o.gameObject().name()); }
    void onTriggerStay(BoxTrigger& o) override { triggerLog.push_back("stay " + o.gameObject().name()); }
    void onTriggerExit(BoxTrigger& o) override { triggerLog.push_back("exit " + o.gameObject().name()); }
    void bump() { ++counter; }
};

ENG_COMPONENT(Probe) {
    t.field("counter", &Probe::counter);
    t.field("friendObject", &Probe::friendObject);
    t.operation("bump", &Probe::bump);
}

// Spawns a probe object during its first update.
class Spawner : public Component {
public:
    Probe* spawned = nullptr;
    void update() override {
        if (spawned) return;
        spawned = world().createObject("spawned").addComponent<Probe>();
    }
};
ENG_COMPONENT(Spawner) {}

constexpr double kDt = 1.0 / 60.0;

void run(World& w, int frames) {
    for (int i = 0; i < frames; ++i) w.frame(kDt);
}

}  // namespace

TEST(WorldLifecycle, CallbacksInOrderAndStartOnTheNextFrame) {
    World w;
    Spawner* sp = w.createObject("spawner").addComponent<Spawner>();
    run(w, 1);
    ASSERT_NE(sp->spawned, nullptr);
    Probe* p = sp->spawned;
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->enables, 1);
    EXPECT_EQ(p->starts, 0) << "created during a step: starts next frame";
    EXPECT_EQ(p->updates, 0);
    run(w, 1);
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->startFrame, 2);
    EXPECT_EQ(p->updates, 1);
}

TEST(WorldLifecycle, InactiveObjectsAndDisabledComponentsGetNoSteps) {
    World w;
    GameObject& parent = w.createObject("parent");
    GameObject& child = w.createObject("child", &parent.transform());
    Probe* p = child.addComponent<Probe>();
    run(w, 2);
    EXPECT_EQ(p->updates, 2);
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(p->disables, 1);
    run(w, 3);
    EXPECT_EQ(p->updates, 2);
    parent.setActive(true);
    EXPECT_EQ(p->enables, 2);
    run(w, 1);
    EXPECT_EQ(p->updates, 3);
    p->setEnabled(false);
    run(w, 3);
    EXPECT_EQ(p->updates, 3);
    EXPECT_EQ(p->disables, 2);
}

namespace {

// Writes its name into a shared log at every update; one that does not override update is dropped from
// the walk after its first frame, and must not change the order of the others.
class Named : public Component {
public:
    std::string* log = nullptr;
    std::string name;
    void update() override { *log += name; }
};
ENG_COMPONENT(Named) {}
class Quiet : public Component {};
ENG_COMPONENT(Quiet) {}

}  // namespace

TEST(WorldLifecycle, StepsGoInCreationOrderAsComponentsComeAndGo) {
    World w;
    std::string log;
    auto add = [&](const char* name) {
        Named* n = w.createObject(name).addComponent<Named>();
        n->log = &log;
        n->name = name;
        return n;
    };
    add("a");
    w.createObject("q1").addComponent<Quiet>();
    Named* b = add("b");
    w.createObject("q2").addComponent<Quiet>();
    add("c");
    run(w, 2);
    EXPECT_EQ(log, "abcabc");
    log.clear();
    w.destroy(b->gameObject());
    add("d");
    run(w, 1);  // b still runs in the frame it is destroyed in, after the ones made before d
    EXPECT_EQ(log, "abcd");
    log.clear();
    run(w, 2);
    EXPECT_EQ(log, "acdacd");
}

TEST(WorldLifecycle, AwakeWaitsForFirstActivation) {
    World w;
    GameObject& obj = w.createObject("late");
    obj.setActive(false);
    Probe* p = obj.addComponent<Probe>();
    EXPECT_EQ(p->awakes, 0);
    obj.setActive(true);
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->enables, 1);
}

TEST(WorldLifecycle, DestroyIsQueuedAndHandlesGoEmpty) {
    World w;
    GameObject& obj = w.createObject("doomed");
    w.createObject("kid", &obj.transform());
    Probe* p = obj.addComponent<Probe>();
    Handle<GameObject> h(&obj);
    Handle<Probe> hp(p);
    run(w, 1);
    w.destroy(obj);
    EXPECT_TRUE(h);  // still there until the end of the frame
    run(w, 1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hp);
    EXPECT_EQ(w.find("kid"), nullptr);
}

// The frame order of World.h, phase by phase, as components, sequences, listeners, tweens and systems
// see it in one frame: a swap of any two phases changes the log.
namespace {

struct FrameLog {
    std::vector<std::string> lines;
    bool on = false;
    void add(const char* what) {
        if (on) lines.emplace_back(what);
    }
};

struct FramePing {};

class OrderProbe : public Component {
public:
    FrameLog* log = nullptr;
    Handle<GameObject> victim;
    void start() override {
        world().events().listen<FramePing>(*this, [this](const FramePing&) { log->add("event"); });
        startSequence(loop(eng::nextFixedStep(), "fixed-step sequence"));
        startSequence(loop(eng::nextFrame(), "sequence"));
        startSequence(loop(eng::endOfFrame(), "end-of-frame sequence"));
    }
    void fixedUpdate() override { log->add("fixed update"); }
    void onTriggerStay(BoxTrigger&) override { log->add("trigger"); }
    void update() override {
        log->add("update");
        world().events().publish(FramePing{});
        if (log->on) {
            if (GameObject* v = victim.get()) world().destroy(*v);
            world().loadScene("empty");
        }
    }
    void lateUpdate() override { log->add("late update"); }

private:
    eng::Sequence loop(eng::SequenceWait wait, const char* what) {
        for (;;) {
            co_await wait;
            log->add(what);
        }
    }
};
ENG_COMPONENT(OrderProbe) {}

class DestroyProbe : public Component {
public:
    FrameLog* log = nullptr;
    void onDestroy() override { log->add("destroy"); }
};
ENG_COMPONENT(DestroyProbe) {}

class OrderSystem : public WorldSystem {
public:
    explicit OrderSystem(FrameLog& log) : log_(log) {}
    void afterInput(World&) override { log_.add("input"); }
    void afterUpdate(World&) override { log_.add("systems"); }
    void render(World&) override { log_.add("render"); }
    void renderEnd(World&) override { log_.add("render end"); }
    void endOfFrame(World&) override { log_.add("end of frame"); }
    void sceneUnloaded(World&) override { log_.add("scene change"); }

private:
    FrameLog& log_;
};

}  // namespace

TEST(WorldFrame, PhasesRunInTheDocumentedOrder) {
    testing_support::TempAssets assets;
    assets.write("scenes/empty", R"({"objects": []})");
    FrameLog log;
    World w;
    OrderSystem system(log);
    w.addSystem(&system);
    GameObject& a = w.createObject("a");
    a.addComponent<BoxTrigger>();
    OrderProbe* probe = a.addComponent<OrderProbe>();
    probe->log = &log;
    w.createObject("b").addComponent<BoxTrigger>();  // overlaps a: a trigger stay every fixed step
    GameObject& victim = w.createObject("victim");
    victim.addComponent<DestroyProbe>()->log = &log;
    probe->victim = &victim;
    w.tweens().value(0, 1, 10, [&](float) { log.add("tweens"); });
    w.frame(0.02);  // start, the trigger's enter, the sequences' first waits
    log.on = true;
    w.frame(0.02);  // one fixed step
    w.removeSystem(&system);
    const std::vector<std::string> expected = {
        // 2. the fixed step: fixedUpdate, the trigger pass, the sequences waiting for it
        "fixed update", "trigger", "fixed-step sequence",
        // 3. input, 4. update, 5. sequences, 6. the event pass, 7. tweens
        "input", "update", "sequence", "event", "tweens",
        // 8. late, then the systems step; 9. render
        "late update", "systems", "render", "render end",
        // 10. end of frame: the waiters, the systems, destruction, the scene change
        "end-of-frame sequence", "end of frame", "destroy", "scene change"};
    EXPECT_EQ(log.lines, expected);
}

// A frame far longer than a fixed step runs at most maxFixedSteps steps and drops the rest of the debt,
// so one slow frame cannot make every following frame slower still; shorter frames carry their remainder.
TEST(WorldFrame, FixedStepsAreCappedAndTheDebtOfALongFrameDropped) {
    struct Case {
        std::vector<double> frames;  // unscaled seconds
        int steps;                   // fixed steps in all
    };
    const Case cases[] = {
        {{0.02}, 1},        // one owed, one run
        {{0.05, 0.01}, 3},  // 2 run and 0.01 carried, which the next 0.01 completes
        {{1.0}, 8},         // 50 owed, 8 run
        {{1.0, 0.02}, 9},   // the 42 left over are forgotten: the next frame owes one
        {{0.17, 0.01}, 9},  // 8 run and the half step kept, which the next 0.01 completes
    };
    for (const Case& c : cases) {
        World w;
        Probe* p = w.createObject("p").addComponent<Probe>();
        w.frame(0);  // start
        for (double f : c.frames) w.frame(f);
        EXPECT_EQ(p->fixedUpdates, c.steps) << c.frames.front() << " s first";
    }
}

TEST(WorldLookups, ByNamePathTagAndChild) {
    World w;
    GameObject& hud = w.createObject("HUD");
    GameObject& panel = w.createObject("Panel", &hud.transform());
    GameObject& label = w.createObject("Score", &panel.transform());
    label.setTag("score");
    EXPECT_EQ(w.find("Score"), &label);
    EXPECT_EQ(w.find("HUD/Panel/Score"), &label);
    EXPECT_EQ(hud.transform().find("Panel/Score"), &label.transform());
    EXPECT_EQ(w.findWithTag("score"), &label);
    panel.setActive(false);
    EXPECT_EQ(w.find("Score"), nullptr) << "find sees active objects only";
    EXPECT_EQ(hud.transform().find("Panel/Score"), &label.transform()) << "child look-up sees inactive ones";
}

// Sequences --------------------------------------------------------------------------------------------

namespace {
Sequence countEvery(Probe& p, bool realTime, double seconds) {
    for (;;) {
        if (realTime)
            co_await waitRealSeconds(seconds);
        else
            co_await waitSeconds(seconds);
        p.counter++;
    }
}
Sequence nested(Probe& p) {
    co_await nextFrame();
    p.counter += 10;
}
Sequence outer(Probe& p) {
    co_await nested(p);
    p.counter += 100;
    co_await waitUntil([&p] { return p.updates >= 5; });
    p.counter += 1000;
}
}  // namespace

TEST(Sequences, GameTimeStandsStillWhenFrozenWhileRealTimeRuns) {
    World w;
    Probe* game = w.createObject("a").addComponent<Probe>();
    Probe* real = w.createObject("b").addComponent<Probe>();
    game->startSequence(countEvery(*game, false, 0.5));
    real->startSequence(countEvery(*real, true, 0.5));
    w.setTimeScale(1e-8f);
    run(w, 120);  // two real seconds
    EXPECT_EQ(game->counter, 0);
    EXPECT_EQ(real->counter, 4);
    w.setTimeScale(1);
    run(w, 61);
    EXPECT_EQ(game->counter, 2);
}

TEST(Sequences, NestedAndConditionWaits) {
    World w;
    Probe* p = w.createObject("a").addComponent<Probe>();
    p->startSequence(outer(*p));
    EXPECT_EQ(p->counter, 0);
    run(w, 1);
    EXPECT_EQ(p->counter, 110);
    run(w, 5);
    EXPECT_EQ(p->counter, 1110);
    EXPECT_EQ(w.sequences().running(), 0u);
}

TEST(Sequences, DisablingKeepsThemDeactivatingOrDestroyingStopsThem) {
    World w;
    GameObject& a = w.createObject("a");
    GameObject& b = w.createObject("b");
    Probe* pa = a.addComponent<Probe>();
    Probe* pb = b.addComponent<Probe>();
    pa->startSequence(countEvery(*pa, false, 0.1));
    pb->startSequence(countEvery(*pb, false, 0.1));
    pa->setEnabled(false);
    run(w, 13);
    EXPECT_EQ(pa->counter, 2) << "a disabled component keeps its sequences";
    a.setActive(false);
    a.setActive(true);
    run(w, 30);
    EXPECT_EQ(pa->counter, 2) << "deactivation stopped it for good";
    int before = pb->counter;
    w.destroy(b);
    run(w, 30);
    EXPECT_EQ(w.sequences().running(), 0u);
    EXPECT_GT(before, 0);
}

TEST(Sequences, SceneChangeStopsThoseOfDestroyedObjects) {
    testing_support::TempAssets assets;
    assets.write("scenes/one", R"({"objects":[{"name":"x","components":[{"type":"Probe"}]}]})");
    assets.write("scenes/two", R"({"objects":[{"name":"y"}]})");
    World w;
    w.loadSceneNow("one");
    Probe* p = w.find("x")->getComponent<Probe>();
    p->startSequence(countEvery(*p, true, 0.1));
    GameObject& keeper = w.createObject("keeper");
    keeper.setPersistent(true);
    Probe* kept = keeper.addComponent<Probe>();
    kept->startSequence(countEvery(*kept, true, 0.1));
    run(w, 1);
    w.loadScene("two");
    run(w, 1);
    EXPECT_EQ(w.find("x"), nullptr);
    ASSERT_NE(w.find("keeper"), nullptr);
    EXPECT_EQ(w.sequences().running(), 1u);
    run(w, 30);
    EXPECT_GT(kept->counter, 2);
}

// Triggers ---------------------------------------------------------------------------------------------

TEST(Triggers, EnterStayExitForABoxMovingThroughAnother) {
    World w;
    GameObject& wall = w.createObject("wall");
    wall.addComponent<BoxTrigger>()->size = {4, 2, 1};
    Probe* wallProbe = wall.addComponent<Probe>();
    GameObject& car = w.createObject("car");
    car.addComponent<BoxTrigger>()->size = {1, 1, 1};
    Probe* carProbe = car.addComponent<Probe>();
    car.transform().setLocalPosition({0, 0, -3});
    // 0.05 units a fixed step towards and through the wall.
    for (int i = 0; i < 120; ++i) {
        w.frame(0.02);
        car.transform().translate({0, 0, 0.05f});
    }
    auto count = [](const std::vector<std::string>& log, const std::string& what) {
        return std::count(log.begin(), log.end(), what);
    };
    EXPECT_EQ(count(carProbe->triggerLog, "enter wall"), 1);
    EXPECT_EQ(count(carProbe->triggerLog, "exit wall"), 1);
    EXPECT_EQ(count(wallProbe->triggerLog, "enter car"), 1);
    EXPECT_EQ(count(wallProbe->triggerLog, "exit car"), 1);
    // Overlap while -1 < z < 1 (both half depths 0.5): 2 units at 0.05 a step.
    EXPECT_NEAR(count(carProbe->triggerLog, "stay wall"), 39, 1);
    EXPECT_EQ(carProbe->triggerLog.front(), "enter wall");
    EXPECT_EQ(carProbe->triggerLog.back(), "exit wall");
}

TEST(Triggers, TurnedBoxesUseTheirOrientation) {
    struct Case {
        float yaw;
        float x;
        bool overlap;
    };
    // A 6 x 1 x 1 bar at the origin and a unit box at (x, 0, 0): turned 90 degrees the bar lies along Z;
    // at 45 degrees and x = 2 the boxes' bounding boxes overlap but the boxes themselves do not.
    for (Case c : {Case{0, 3.2f, true}, Case{90, 3.2f, false}, Case{90, 0.9f, true}, Case{45, 1.5f, true},
                   Case{45, 2.0f, false}, Case{45, 3.2f, false}}) {
        World w;
        GameObject& bar = w.createObject("bar");
        bar.addComponent<BoxTrigger>()->size = {6, 1, 1};
        bar.transform().setLocalEulerAngles({0, c.yaw, 0});
        GameObject& box = w.createObject("box");
        box.addComponent<BoxTrigger>();
        Probe* p = box.addComponent<Probe>();
        box.transform().setLocalPosition({c.x, 0, 0});
        w.frame(0.02);
        EXPECT_EQ(!p->triggerLog.empty(), c.overlap) << "yaw " << c.yaw << " x " << c.x;
    }
}

// Traffic-like volumes strung along the road, moving at their own speeds, some turned, some on layers that
// ignore each other: after every step each volume is in contact with exactly those a test of every pair
// finds overlapping, entered once and left once, and the contacts it keeps are reported as stays.
TEST(Triggers, ManyVolumesAlongTheRoadMeetExactlyThoseTheyOverlap) {
    World w;
    struct Body {
        GameObject* obj;
        BoxTrigger* box;
        Probe* probe;
        float speed;
        std::set<std::string> contacts;  // from the enter and exit it heard
    };
    std::vector<Body> bodies;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < 40; ++i) {
        GameObject& o = w.createObject("v" + std::to_string(i));
        BoxTrigger* b = o.addComponent<BoxTrigger>();
        b->size = {1.0f + u(rng) * 3.0f, 1.0f, 1.0f + u(rng) * 6.0f};
        b->layer = i % 5 == 0 ? 2 : 1;
        b->mask = i % 7 == 0 ? 1 : -1;  // every seventh ignores layer 2
        o.transform().setLocalPosition({std::floor(u(rng) * 4.0f) * 3.0f, 0.0f, u(rng) * 120.0f});
        o.transform().setLocalEulerAngles({0.0f, i % 3 == 0 ? u(rng) * 40.0f : 0.0f, 0.0f});
        bodies.push_back({&o, b, o.addComponent<Probe>(), (u(rng) - 0.3f) * 0.8f, {}});
    }
    int contactsSeen = 0;
    for (int step = 0; step < 300; ++step) {
        for (Body& b : bodies) b.probe->triggerLog.clear();
        w.frame(0.02);  // one fixed step
        for (size_t i = 0; i < bodies.size(); ++i) {
            Body& me = bodies[i];
            std::set<std::string> expected, stays;
            for (size_t j = 0; j < bodies.size(); ++j) {
                const Body& other = bodies[j];
                if (i == j || !(me.box->layer & other.box->mask) || !(other.box->layer & me.box->mask))
                    continue;
                if (BoxTrigger::overlaps(me.box->worldBox(), other.box->worldBox()))
                    expected.insert(other.obj->name());
            }
            for (const std::string& line : me.probe->triggerLog) {
                const std::string name = line.substr(line.find(' ') + 1);
                if (line.starts_with("enter ")) {
                    EXPECT_TRUE(me.contacts.insert(name).second)
                        << me.obj->name() << " entered " << name << " twice";
                } else if (line.starts_with("exit ")) {
                    EXPECT_EQ(me.contacts.erase(name), 1u)
                        << me.obj->name() << " left " << name << " unentered";
                } else {
                    stays.insert(name);
                }
            }
            ASSERT_EQ(me.contacts, expected) << me.obj->name() << " at step " << step;
            for (const std::string& s : stays)
                EXPECT_TRUE(expected.count(s)) << me.obj->name() << " stays with " << s;
            contactsSeen += static_cast<int>(expected.size());
        }
        for (Body& b : bodies) b.obj->transform().translate({0.0f, 0.0f, b.speed});
    }
    EXPECT_GT(contactsSeen, 300);  // the bodies do meet, often
}

// Traffic spread down the road: the sweep tests only neighbours along it, not every pair, and still finds
// each overlap a test of every pair finds. A box thrown to NaN (a broken placement) cannot be swept: then
// every pair is tested, as before the sweep, and the volumes still meet as a test of every pair says.
TEST(Triggers, TheSweepTestsNeighboursAlongTheRoadAndABrokenBoxFallsBackToEveryPair) {
    World w;
    std::vector<BoxTrigger*> boxes;
    for (int i = 0; i < 40; ++i) {
        GameObject& o = w.createObject("car" + std::to_string(i));
        BoxTrigger* b = o.addComponent<BoxTrigger>();
        b->size = {2.0f, 1.0f, 4.0f};
        o.transform().setLocalPosition({(i % 4) * 3.0f, 0.0f, (i / 2) * 6.0f});  // two abreast, 6 m apart
        boxes.push_back(b);
    }
    auto overlappingPairs = [&] {
        size_t n = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                n += BoxTrigger::overlaps(boxes[i]->worldBox(), boxes[j]->worldBox());
        return n;
    };
    const size_t everyPair = boxes.size() * (boxes.size() - 1) / 2;
    struct Case {
        const char* what;
        glm::vec3 moveCar5To;
        bool swept;
    };
    const Case cases[] = {
        {"spread down the road", {0.5f, 0.0f, 14.0f}, true},  // car 5 rear-ends car 4
        {"one box at NaN", {3.0f, 0.0f, std::nanf("")}, false},
        {"one box at infinity", {3.0f, 0.0f, INFINITY}, false},
    };
    for (const Case& c : cases) {
        boxes[5]->transform().setLocalPosition(c.moveCar5To);
        TriggerSystem triggers;
        triggers.step(w);
        EXPECT_EQ(triggers.contacts(), overlappingPairs()) << c.what;
        if (c.swept) {
            EXPECT_GE(triggers.contacts(), 1u) << c.what;
            EXPECT_LT(triggers.pairsTested(), everyPair / 4) << c.what;
        } else {
            EXPECT_EQ(triggers.pairsTested(), everyPair) << c.what;
        }
    }
}

// Tweens -----------------------------------------------------------------------------------------------

TEST(Tweens, EaseInQuadAtHalfTimeIsAQuarterOfTheWay) {
    World w;
    GameObject& obj = w.createObject("o");
    w.tweens().moveLocal(obj, {100, 0, 0}, 1.0f).setEase(Ease::InQuad);
    run(w, 30);
    EXPECT_NEAR(obj.transform().localPosition().x, 25.0f, 0.01f);
    run(w, 40);
    EXPECT_FLOAT_EQ(obj.transform().localPosition().x, 100.0f);
}

TEST(Tweens, RealTimeRunsUnderAFrozenClockAndCompletesByName) {
    World w;
    GameObject& obj = w.createObject("o");
    Probe* p = obj.addComponent<Probe>();
    w.setTimeScale(1e-8f);
    w.tweens().moveLocal(obj, {0, 10, 0}, 0.5f).setRealTime().setDelay(0.25f).onComplete(p, "bump");
    w.tweens().moveLocal(w.createObject("frozen"), {0, 10, 0}, 0.5f);
    run(w, 60);
    EXPECT_FLOAT_EQ(obj.transform().localPosition().y, 10.0f);
    EXPECT_EQ(p->counter, 1);
    EXPECT_NEAR(w.find("frozen")->transform().localPosition().y, 0.0f, 1e-4f);
    // A completion name nobody answers is logged, not fatal.
    w.tweens().value(0, 1, 0.1f, nullptr).onComplete(p, "noSuchOperation");
    run(w, 10);
    EXPECT_EQ(p->counter, 1);
}

// Scene files ------------------------------------------------------------------------------------------

TEST(SceneFiles, FieldsOverrideDefaultsAndReferencesResolve) {
    testing_support::TempAssets assets;
    assets.write("models/thing", R"({"object":{"name":"thing","children":[{"name":"part","tag":"body"}],
        "components":[{"type":"Probe","friendObject":"part"}]}})");
    assets.write("scenes/s", R"({"objects":[
        {"name":"a","position":[1,2,3],"rotation":[0,90,0],"scale":2,
         "components":[{"type":"Probe","counter":7,"friendObject":"b/c"}]},
        {"name":"b","children":[{"name":"c","active":false}]},
        {"name":"t","prefab":"models/thing","position":[0,0,5]}]})");
    World w;
    w.loadSceneNow("s");
    GameObject* a = w.find("a");
    ASSERT_NE(a, nullptr);
    Probe* p = a->getComponent<Probe>();
    EXPECT_EQ(p->counter, 7);
    EXPECT_EQ(p->friendObject.get(), &w.find("b")->transform().find("c")->gameObject());
    EXPECT_EQ(a->transform().localScale(), glm::vec3(2));
    GameObject* t = w.find("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getComponent<Probe>()->friendObject->tag(), "body");
    EXPECT_FLOAT_EQ(t->transform().position().z, 5.0f);
    GameObject& second = w.instantiate("models/thing", {9, 0, 0});
    EXPECT_EQ(second.getComponent<Probe>()->friendObject->transform().parent(), &second.transform());
}

// An object nested `levels` deep through its children, the innermost one carrying `innermost` keys.
static std::string nestedObject(int levels, const std::string& innermost = "") {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name":"n","children":[)";
    s += R"({"name":"leaf")" + innermost + "}";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

TEST(SceneFiles, BadDataNamesTheFileAndThePath) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects":[{"name":"a",}]})", "malformed JSON"},
        {R"({"objects":[{"name":"a","components":[{"type":"Nope"}]}]})",
         "objects[0](a).components[0](Nope): unknown component type"},
        {R"({"objects":[{"name":"a","components":[{"type":"Probe","nope":1}]}]})",
         "components[0](Probe).nope: unknown field"},
        {R"({"objects":[{"name":"a","components":[{"type":"Probe","counter":"x"}]}]})",
         "counter: expected a whole number"},
        {R"({"objects":[{"name":"a","components":[{"type":"Probe","friendObject":"zz"}]}]})",
         "friendObject: no object \"zz\""},
        {R"({"objects":[{"name":"a","children":[{"name":"b","position":[1,2]}]}]})",
         "objects[0](a).children[0](b).position: expected an array of 3"},
        {R"({"objects":[{"name":"a","prefab":"models/missing"}]})", "models/missing.json: no such file"},
        {R"({"objects":[{"name":"a","colour":1}]})", "colour: unknown key"},
        {R"({"things":[]})", "an \"objects\" array"},
        // Numbers too large for the field's type, never wrapped or cut.
        {R"({"objects":[{"name":"a","position":[1e400,0,0]}]})",
         "objects[0].position[0]: the number 1e400 is too large"},
        {R"({"objects":[{"name":"a","position":[1e39,0,0]}]})",
         "position[0]: 1e+39 is out of range for a 32-bit number"},
        {R"({"objects":[{"name":"a","scale":-1e39}]})", "scale: -1e+39 is out of range"},
        {R"({"objects":[{"name":"a","components":[{"type":"Probe","counter":3000000000}]}]})",
         "counter: 3000000000 is out of range"},
        {R"({"objects":[{"name":"a","components":[{"type":"Probe","counter":3e9}]}]})",
         "counter: 3000000000.0 is out of range"},
        {R"({"objects":[{"name":"a","components":[{"type":"Probe","counter":-1e300}]}]})",
         "counter: -1e+300 is out of range"},
        {R"({"objects":[{"name":"a","components":[{"type":"Probe","counter":99999999999999999999}]}]})",
         "out of range"},
        {R"({"objects":[{"name":"a","components":[{"type":"Probe","counter":2.5}]}]})",
         "expected a whole number, got 2.5"},
        // Nesting that would otherwise exhaust the stack.
        {R"({"objects":[)" + nestedObject(20000) + "]}", "nested deeper than 64 levels"},
        {R"({"objects":[)" + std::string(100000, '[') + std::string(100000, ']') + "]}",
         "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        testing_support::TempAssets assets;
        assets.write("scenes/bad", c.text);
        World w;
        w.createObject("survivor").setPersistent(true);
        try {
            w.loadSceneNow("bad");
            ADD_FAILURE() << "no error for " << c.text.substr(0, 200);
        } catch (const LoadError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
            EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
        }
        EXPECT_EQ(w.objectCount(), 1u)
            << "a failed load leaves no half-built objects: " << c.text.substr(0, 200);
    }
}

TEST(SceneFiles, ObjectsNestedTooDeepThroughModelsAreALoadError) {
    // Each model nests 12 levels of children and holds the next model at the bottom: five of them are far
    // fewer models than the model limit, but 60 levels of objects.
    testing_support::TempAssets assets;
    for (int i = 1; i <= 5; ++i) {
        std::string next =
            i < 5 ? R"(,"children":[{"name":"inner","prefab":"models/m)" + std::to_string(i + 1) + "\"}]"
                  : "";
        assets.write("models/m" + std::to_string(i), R"({"object":)" + nestedObject(12, next) + "}");
    }
    assets.write("scenes/deep", R"({"objects":[{"name":"top","prefab":"models/m1"}]})");
    assets.write("scenes/fine", R"({"objects":[{"name":"top","prefab":"models/m4"}]})");
    World w;
    try {
        w.loadSceneNow("deep");
        ADD_FAILURE() << "no error";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("objects nested deeper than 48 levels"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(w.objectCount(), 0u);
    w.loadSceneNow("fine");  // two models, 26 levels
    EXPECT_NE(w.find("top"), nullptr);
}

namespace {
// Notes where its object stood when it woke.
class WakePosition : public Component {
public:
    glm::vec3 atAwake{-1};
    void awake() override { atAwake = transform().position(); }
};
ENG_COMPONENT(WakePosition) {}
}  // namespace

TEST(SceneFiles, AnInstanceIsPlacedBeforeItWakes) {
    testing_support::TempAssets assets;
    assets.write("models/waker", R"({"object":{"name":"waker","components":[{"type":"WakePosition"}]}})");
    World w;
    GameObject& obj = w.instantiate("models/waker", {3, 0, 40});
    EXPECT_EQ(obj.getComponent<WakePosition>()->atAwake, glm::vec3(3, 0, 40));
}

TEST(Sequences, FramesAreReusedSoRestartingAllocatesNothingNew) {
    // A sequence started again and again (a blinking lamp) takes its frame from the pool each time.
    World w;
    Probe* p = w.createObject("lamp").addComponent<Probe>();
    for (int i = 0; i < 3; ++i) p->startSequence(countEvery(*p, false, 0.1));
    p->stopAllSequences();
    void* first = nullptr;
    {
        Sequence s = countEvery(*p, false, 0.1);
        first = s.release().address();
        Sequence::Handle::from_address(first).destroy();
    }
    Sequence again = countEvery(*p, false, 0.1);
    Sequence::Handle h = again.release();
    EXPECT_EQ(h.address(), first) << "the freed frame is handed out again";
    h.destroy();
}
