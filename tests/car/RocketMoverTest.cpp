// Rockets: their speed, their hit on a traffic car (which the pool gets back), and their end out of view.
#include "car/RocketMover.h"

#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "traffic/TrafficCrashedMover.h"
#include "traffic/TrafficTestWorld.h"

using traffic_test::Options;
using traffic_test::TrafficWorld;

namespace {

RocketMover* rocketIn(eng::World& world) {
    return world.findComponent<RocketMover>();
}

}  // namespace

// With the car at 200 a new rocket flies at 600 units a second (2 x 200 + 200) while the car covers
// 646; its own speed grows by 70 a second, so about 0.66 s later it keeps up with the car.
TEST(RocketMover, FliesAtTwiceTheCarsSpeedPlusItsOwnGrowingSpeed) {
    TrafficWorld w;
    w.holdPlayerSpeed(200);
    w.tapKey(eng::Key::R);
    RocketMover* rocket = rocketIn(w.world);
    ASSERT_NE(rocket, nullptr);
    const float z0 = rocket->transform().position().z;
    const float s0 = rocket->rocketSpeed;
    w.frames(1);
    const float dt = static_cast<float>(traffic_test::kFrame);
    EXPECT_NEAR(rocket->transform().position().z - z0, (400 + s0 + dt * 70) * dt, 1e-3);
    w.seconds(0.66 - traffic_test::kFrame * 2);
    EXPECT_NEAR(rocket->rocketSpeed, 246.2f, 1.5f);
    const float carBefore = w.car().getPosZ(), rocketBefore = rocket->transform().position().z;
    w.frames(1);
    EXPECT_NEAR(rocket->transform().position().z - rocketBefore, w.car().getPosZ() - carBefore, 0.05f);
}

// The rocket comes out of "rocket_dummy" in front of the car with the model's own rotation.
TEST(RocketMover, TheRKeyLaunchesFromTheLaunchPoint) {
    TrafficWorld w;
    const glm::vec3 launch = w.world.find("rocket_dummy")->transform().position();
    w.tapKey(eng::Key::R);
    RocketMover* rocket = rocketIn(w.world);
    ASSERT_NE(rocket, nullptr);
    EXPECT_NEAR(rocket->transform().position().x, launch.x, 1e-3);
    EXPECT_NEAR(rocket->transform().position().y, launch.y, 1e-3);
    EXPECT_NEAR(rocket->transform().position().z, launch.z,
                50 * 3.23 / 60 + 1e-3);  // the car rolled on a frame
}

// The first car it meets is switched off and an explosion shown there; the rocket is gone. The pool then
// takes the car back: switched on, reset, parked, idle, and it can be placed again.
TEST(RocketMover, AHitTakesACarOutAndThePoolGetsItBack) {
    Options o;
    o.templates = {"traffic/saloon_blue", "traffic/van"};
    TrafficWorld w(o);
    w.holdPlayerSpeed(100);
    TrafficMover& target = w.place(0, 1, w.car().getPosZ() + 300, 60);
    TrafficMover& behindIt = w.place(1, 1, w.car().getPosZ() + 450, 60);
    w.tapKey(eng::Key::R);
    ASSERT_GT(w.until([&] { return !target.gameObject().activeSelf() || !target.isOnRoad(); }, 3), 0);
    EXPECT_FALSE(target.gameObject().activeSelf());  // switched off by the hit
    eng::GameObject* boom = w.world.find("rocket_explosion");
    ASSERT_NE(boom, nullptr);
    EXPECT_NEAR(boom->transform().position().z, target.getPosZ() - target.getBackLength(), 6);
    w.frames(2);
    EXPECT_EQ(rocketIn(w.world), nullptr);
    EXPECT_TRUE(behindIt.isOnRoad());  // only the first volume counts
    EXPECT_TRUE(behindIt.gameObject().activeSelf());

    EXPECT_TRUE(target.gameObject().activeSelf());
    EXPECT_FALSE(target.isOnRoad());
    EXPECT_FLOAT_EQ(target.getPosZ(), -2000);
    EXPECT_FALSE(target.trafficCrashedMover->enabled());
    EXPECT_EQ(w.spawner().activeCount(), 1);
    EXPECT_EQ(w.spawner().passiveCount(), 1);
    EXPECT_TRUE(target.getComponent<eng::MeshRenderer>()->enabled());

    // Back on the road it drives and reports as before.
    w.place(0, 2, w.car().getPosZ() + 200, 60);
    w.seconds(0.5);
    EXPECT_TRUE(target.isOnRoad());
    EXPECT_GT(target.getPosZ(), w.car().getPosZ());
}

// Rocket after rocket, no pool car is lost: each car hit comes back to the idle list and the road
// fills up again.
TEST(RocketMover, RocketAfterRocketTheTrafficKeepsComing) {
    Options o;
    o.controller = true;
    o.templates = {"traffic/saloon_blue", "traffic/saloon_silver", "traffic/hatchback", "traffic/van"};
    TrafficWorld w(o);
    int hits = 0;
    for (int i = 0; i < 12; ++i) {
        w.seconds(1.5);
        TrafficMover* ahead = nullptr;  // aim at a car on the road ahead
        for (size_t k = 0; k < 4; ++k)
            if (w.pool(k).isOnRoad() && w.pool(k).getPosZ() > w.car().getPosZ() + 100) ahead = &w.pool(k);
        if (!ahead) continue;
        w.movePlayerTo(ahead->getCurPosX(), w.car().getPosZ());
        eng::Handle<eng::GameObject> target = &ahead->gameObject();
        w.tapKey(eng::Key::R);
        if (w.until([&] { return !ahead->isOnRoad(); }, 3) > 0) ++hits;
        EXPECT_EQ(w.spawner().activeCount() + w.spawner().passiveCount(), 4);
        EXPECT_TRUE(target->activeSelf());
    }
    EXPECT_GE(hits, 5);
    EXPECT_GT(w.until([&] { return w.spawner().activeCount() == 3; }, 5), 0);
}

// A rocket nobody sees any more is removed (switched off, back in the launcher's pool): out past the
// camera's far plane, or out of its view. The next launch takes it again.
TEST(RocketMover, ARocketOutOfViewIsRemoved) {
    TrafficWorld w;
    w.holdPlayerSpeed(100);
    w.tapKey(eng::Key::R);
    eng::Handle<RocketMover> h = rocketIn(w.world);
    ASSERT_TRUE(h);
    float lastZ = 0;
    const double gone = w.until(
        [&] {
            RocketMover* r = h.get();
            if (r && r->gameObject().activeSelf()) lastZ = r->transform().position().z;
            return !r || !r->gameObject().activeSelf();
        },
        10);
    ASSERT_GT(gone, 0);
    const float cameraZ = w.world.findWithTag("MainCamera")->transform().position().z;
    EXPECT_GT(lastZ - cameraZ, 1300);  // the far plane is 1400 away

    w.tapKey(eng::Key::R);
    RocketMover* aside = rocketIn(w.world);
    ASSERT_NE(aside, nullptr);
    EXPECT_TRUE(aside->isSeen());
    glm::vec3 p = aside->transform().position();
    aside->transform().setPosition({p.x + 400, p.y, p.z});  // far off to the side
    EXPECT_FALSE(aside->isSeen());
    h = aside;
    w.frames(2);
    EXPECT_FALSE(h && h->gameObject().activeSelf());
}

// Rockets are reused: each launch after a hit flies from the launch point as the first did, at the same
// starting speed, and knocks out the car ahead; the same few objects fly again and again.
TEST(RocketMover, APutAwayRocketFliesAgainLikeANewOne) {
    Options o;
    o.templates = {"traffic/saloon_blue", "traffic/van"};
    TrafficWorld w(o);
    w.holdPlayerSpeed(100);
    std::vector<eng::Handle<RocketMover>> flown;
    float firstSpeed = 0, firstLead = 0;
    for (int i = 0; i < 5; ++i) {
        TrafficMover& target = w.place(i % 2, 1, w.car().getPosZ() + 300, 60);
        w.tapKey(eng::Key::R);
        RocketMover* rocket = rocketIn(w.world);
        ASSERT_NE(rocket, nullptr) << "launch " << i;
        const float lead = rocket->transform().position().z - w.car().getPosZ();
        if (i == 0) {
            firstSpeed = rocket->rocketSpeed;
            firstLead = lead;
        }
        EXPECT_FLOAT_EQ(rocket->rocketSpeed, firstSpeed) << "launch " << i;
        EXPECT_NEAR(lead, firstLead, 1e-2) << "launch " << i;
        flown.emplace_back(rocket);
        ASSERT_GT(w.until([&] { return !target.isOnRoad(); }, 3), 0) << "launch " << i;
        w.seconds(1);
    }
    int distinct = 0;
    for (size_t i = 0; i < flown.size(); ++i) {
        bool seen = false;
        for (size_t k = 0; k < i; ++k) seen |= flown[k].get() == flown[i].get();
        distinct += !seen;
    }
    EXPECT_LE(distinct, 3);
}
