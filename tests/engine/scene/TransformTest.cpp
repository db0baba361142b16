#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace eng;

namespace {

// The world matrix built afresh up the parent chain, as a reference for the kept one.
glm::mat4 chainMatrix(const Transform& t) {
    glm::mat4 m = t.localMatrix();
    for (const Transform* p = t.parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}

void expectNear(const glm::mat4& a, const glm::mat4& b, const char* what, int step) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_NEAR(a[c][r], b[c][r], 1e-3f) << what << " at step " << step;
}

}  // namespace

// Every way of moving an object or its parents, in random order, reading world space in between: the kept
// matrices must always be those of the chain as it stands (a stale one shows as a wheel left behind its car).
TEST(Transform, WorldSpaceFollowsEveryChangeUpTheChain) {
    World w;
    std::vector<Transform*> all;
    // A small tree: root, two children, grandchildren, one great-grandchild.
    all.push_back(&w.createObject("root").transform());
    all.push_back(&w.createObject("a", all[0]).transform());
    all.push_back(&w.createObject("b", all[0]).transform());
    all.push_back(&w.createObject("a1", all[1]).transform());
    all.push_back(&w.createObject("a2", all[1]).transform());
    all.push_back(&w.createObject("b1", all[2]).transform());
    all.push_back(&w.createObject("a1x", all[3]).transform());
    all.push_back(&w.createObject("loose").transform());

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    auto vec = [&] { return glm::vec3(u(rng), u(rng), u(rng)); };
    for (int step = 0; step < 2000; ++step) {
        Transform& t = *all[rng() % all.size()];
        switch (rng() % 9) {
            case 0:
                t.setLocalPosition(vec());
                break;
            case 1:
                t.setLocalRotation(
                    glm::normalize(glm::quat(u(rng), u(rng), u(rng), u(rng)) + glm::quat(4, 0, 0, 0)));
                break;
            case 2:
                t.setLocalScale(glm::vec3(1.0f) + glm::abs(vec()) * 0.2f);
                break;
            case 3:
                t.translate(vec() * 0.1f);
                break;
            case 4:
                t.setLocalEulerAngles(vec() * 30.0f);
                break;
            case 5:
                t.setPosition(vec());
                break;
            case 6:
                t.setRotation(glm::normalize(glm::quat(1, u(rng) * 0.3f, u(rng) * 0.3f, u(rng) * 0.3f)));
                break;
            case 7: {
                // Re-parenting (a loop is refused by setParent itself), keeping or not the world placement.
                Transform* to = rng() % 4 == 0 ? nullptr : all[rng() % all.size()];
                const glm::vec3 before = t.position();
                const bool stays = rng() % 2 == 0;
                const Transform* was = t.parent();
                t.setParent(to, stays);
                if (stays && t.parent() != was) {
                    const glm::vec3 after = t.position();
                    for (int i = 0; i < 3; ++i) ASSERT_NEAR(before[i], after[i], 2e-2f) << "step " << step;
                }
                break;
            }
            default:
                break;  // a read without a change
        }
        // Read a random few (so some stay stale across several changes), then check one.
        for (int k = 0; k < 3; ++k) (void)all[rng() % all.size()]->localToWorld();
        const Transform& probe = *all[rng() % all.size()];
        expectNear(probe.localToWorld(), chainMatrix(probe), "matrix", step);
        const glm::quat q = probe.rotation();
        glm::quat chain = probe.localRotation();
        for (const Transform* p = probe.parent(); p; p = p->parent()) chain = p->localRotation() * chain;
        ASSERT_NEAR(std::abs(glm::dot(q, chain)), 1.0f, 1e-3f) << "rotation at step " << step;
        const glm::vec3 pos = probe.position();
        const glm::vec3 ref(chainMatrix(probe)[3]);
        for (int i = 0; i < 3; ++i) ASSERT_NEAR(pos[i], ref[i], 1e-3f) << "position at step " << step;
    }
}

// A car picked up by a trailer (and dropped again): with worldPositionStays it stays where it was, turned
// as it was and as big as it was, whatever the new parent's own placement; without, it takes the parent's.
TEST(Transform, ReparentingKeepsTheWorldPoseAndScale) {
    World w;
    Transform& trailer = w.createObject("trailer").transform();
    trailer.setLocalPosition({4, 1, -20});
    trailer.setLocalEulerAngles({0, 30, 0});
    trailer.setLocalScale({2, 2, 2});
    Transform& car = w.createObject("car").transform();
    car.setLocalPosition({1, 0, 5});
    car.setLocalEulerAngles({0, 90, 0});
    car.setLocalScale({1.5f, 1.5f, 1.5f});

    const glm::vec3 pos = car.position();
    const glm::quat rot = car.rotation();
    const glm::vec3 scale = car.lossyScale();
    for (Transform* to : {&trailer, static_cast<Transform*>(nullptr)}) {
        car.setParent(to, true);
        ASSERT_EQ(car.parent(), to);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(car.position()[i], pos[i], 1e-4f);
            EXPECT_NEAR(car.lossyScale()[i], scale[i], 1e-4f);
            EXPECT_NEAR(car.localToWorld()[3][i], pos[i], 1e-4f);
        }
        EXPECT_NEAR(std::abs(glm::dot(car.rotation(), rot)), 1.0f, 1e-5f);
    }

    car.setParent(&trailer, false);  // local placement kept: the car now sits on the trailer's frame
    expectNear(car.localToWorld(), trailer.localToWorld() * car.localMatrix(), "kept local", 0);
}

// Wheels follow their car: once a child's world matrix has been read (and kept), moving, turning or
// scaling any parent above it moves it too, and so does moving the child itself afterwards.
TEST(Transform, AMovedParentMovesItsChildrensKeptWorldTransform) {
    World w;
    Transform& car = w.createObject("car").transform();
    Transform& body = w.createObject("body", &car).transform();
    Transform& wheel = w.createObject("wheel", &body).transform();
    wheel.setLocalPosition({0.8f, -0.3f, 1.2f});
    (void)wheel.localToWorld();  // kept from here on

    struct Move {
        const char* what;
        void (*apply)(Transform& car, Transform& body, Transform& wheel);
    };
    const Move moves[] = {
        {"car moved",
         [](Transform& c, Transform&, Transform&) {
             c.setLocalPosition({3, 0, 50});
         }},
        {"car translated",
         [](Transform& c, Transform&, Transform&) {
             c.translate({0, 0, 7});
         }},
        {"car turned",
         [](Transform& c, Transform&, Transform&) {
             c.setLocalEulerAngles({0, 45, 0});
         }},
        {"body tilted",
         [](Transform&, Transform& b, Transform&) {
             b.setLocalEulerAngles({5, 0, 3});
         }},
        {"body scaled",
         [](Transform&, Transform& b, Transform&) {
             b.setLocalScale({1, 0.5f, 1});
         }},
        {"car placed in world",
         [](Transform& c, Transform&, Transform&) {
             c.setPosition({-2, 0, 9});
         }},
        {"wheel steered",
         [](Transform&, Transform&, Transform& wh) {
             wh.setLocalEulerAngles({0, 20, 0});
         }},
    };
    int step = 0;
    for (const Move& m : moves) {
        const glm::mat4 before = wheel.localToWorld();
        m.apply(car, body, wheel);
        const glm::mat4 after = wheel.localToWorld();
        expectNear(after, chainMatrix(wheel), m.what, step++);
        EXPECT_NE(before, after) << m.what << " left the wheel where it was";
        const glm::vec3 ref(chainMatrix(wheel)[3]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(wheel.position()[i], ref[i], 1e-4f) << m.what;
    }
}
