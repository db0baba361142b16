// The wheel holders and shadow follow the body's markers: along the road fully, sideways and in roll
// only partly; the wheels of one side drop with the lean; the wheels spin with the speed.
#include "car/WheelRig.h"

#include <gtest/gtest.h>

#include "engine/base/MathUtil.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/World.h"

namespace {

// root: body (markers) + holders (wheel meshes at distinct heights) + shadow.
struct Rig {
    // The world must stay the first member, since the objects after it are created in it. Body and
    // holders are separate children of the root, so a holder does not move with the body by
    // itself; just the rig makes it follow.
    eng::World world;
    eng::GameObject& root = world.createObject("car");
    eng::GameObject& body = world.createObject("body", &root.transform());
    eng::GameObject* markers[5];
    eng::GameObject* holders[5];
    eng::GameObject* wheels[4];
    WheelRig rig;

    Rig() {
        const char* m[5] = {"front_left_dummy", "front_right_dummy", "rear_left_dummy", "rear_right_dummy",
                            "shadow_dummy"};
        const char* f[5] = {"front_left", "front_right", "rear_left", "rear_right", "shadow_car"};
        const char* w[4] = {"wheel_FL", "wheel_FR", "wheel_RL", "wheel_RR"};
        // Marker places within the body: left is negative x, the front axle is at z 10 and the
        // rear one at -12. The fifth is the shadow's, at the body's origin.
        const glm::vec3 at[5] = {{-5, 2, 10}, {5, 2, 10}, {-5, 2, -12}, {5, 2, -12}, {0, 0, 0}};
        for (int i = 0; i < 5; ++i) {
            markers[i] = &world.createObject(m[i], &body.transform());
            markers[i]->transform().setLocalPosition(at[i]);
            holders[i] = &world.createObject(f[i], &root.transform());
            holders[i]->transform().setLocalPosition(at[i] + glm::vec3(3, 0, 0));  // off until followed
        }
        // The shadow gets a tilt of its own, so that a test can tell whether following the body
        // wipes it out.
        holders[4]->transform().setLocalEulerAngles({10, 0, 0});
        for (int i = 0; i < 4; ++i) {
            // Four different heights show which wheel a height was taken from when the rig copies
            // one across to the other side.
            wheels[i] = &world.createObject(w[i], &holders[i]->transform());
            wheels[i]->transform().setLocalPosition(
                {0, 0.1f * (i + 1), 0});  // FL 0.1, FR 0.2, RL 0.3, RR 0.4
        }
        // Moving the body carries its markers along: the front left one lands at (-15, 2, 60)
        // while its holder still stands at (-2, 2, 10). A follower that does nothing therefore
        // fails the position checks.
        body.transform().setLocalPosition({-10, 0, 50});
        rig.setUp(root.transform(), "car");
    }
    glm::quat q(int holder) const { return holders[holder]->transform().rotation(); }
    float x(int holder) const { return holders[holder]->transform().position().x; }
    float mx(int marker) const { return markers[marker]->transform().position().x; }
    // The height is the wheel's own within its holder, so the holder's height of 2 does not enter
    // into it.
    float h(int wheel) const { return wheels[wheel]->transform().localPosition().y; }
};

}  // namespace

TEST(WheelRig, DrivingStraightTheFollowersSitOnTheMarkers) {
    Rig r;
    r.rig.follow(true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(r.x(i), r.mx(i)) << i;
        EXPECT_FLOAT_EQ(r.holders[i]->transform().position().z, r.markers[i]->transform().position().z) << i;
        EXPECT_FLOAT_EQ(r.holders[i]->transform().position().y, i < 4 ? 2.0f : 0.0f) << "heights are kept";
    }
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.q(i).z, 0, 1e-6f) << i;
    // With no roll the left wheels take the recorded heights of the right-hand ones.
    EXPECT_FLOAT_EQ(r.h(WheelRig::FrontLeft), 0.2f);
    // The rear left wheel goes from its own 0.3 to the 0.4 of the rear right one. Zero roll thus
    // gives the same result as the right-lean rule with a drop of nothing.
    EXPECT_FLOAT_EQ(r.h(WheelRig::RearLeft), 0.4f);
    EXPECT_FLOAT_EQ(r.h(WheelRig::FrontRight), 0.2f);
    EXPECT_FLOAT_EQ(r.h(WheelRig::RearRight), 0.4f);
    EXPECT_NEAR(r.holders[4]->transform().eulerAngles().x, 10, 1e-3f) << "the shadow keeps its own tilt";
}

// The two cases mirror each other. A lean shifts and tilts one front holder and tilts the rear one
// on the same side, while the opposite pair keeps to its markers without any roll.
TEST(WheelRig, LeaningShiftsAndTiltsTheWheelsOfOneSide) {
    struct Case {
        float roll;  // degrees about +Z: positive leans right
        int shifted, straight, rearTilted, rearFlat;
    } cases[] = {{12, WheelRig::FrontLeft, WheelRig::FrontRight, WheelRig::RearLeft, WheelRig::RearRight},
                 {-12, WheelRig::FrontRight, WheelRig::FrontLeft, WheelRig::RearRight, WheelRig::RearLeft}};
    for (const Case& c : cases) {
        Rig r;
        r.body.transform().setLocalEulerAngles({0, 0, c.roll});
        // This is the z part of the rotation quaternion, the sine of half the angle, not degrees.
        // For a roll of 12 it is sin 6, about 0.105, so the front holder shifts by 0.21, its own z
        // part is -0.078 and the rear one's is -0.035.
        const float mz = r.body.transform().rotation().z;
        r.rig.follow(true);
        EXPECT_NEAR(r.x(c.shifted), r.mx(c.shifted) + 2 * mz, 1e-4f) << c.roll;
        EXPECT_NEAR(r.q(c.shifted).z, -0.75f * mz, 1e-3f) << c.roll;
        EXPECT_FLOAT_EQ(r.x(c.straight), r.mx(c.straight)) << c.roll;
        EXPECT_NEAR(r.q(c.straight).z, 0, 1e-6f) << c.roll;
        EXPECT_NEAR(r.q(c.rearTilted).z, mz / -3, 1e-3f) << c.roll;
        EXPECT_NEAR(r.q(c.rearFlat).z, 0, 1e-6f) << c.roll;
        if (c.roll > 0) {  // right lean: the left wheels drop from the right-hand heights
            // With mz at 0.105 the drop is about 0.52, which takes the front left wheel from 0.2
            // to about -0.32.
            EXPECT_NEAR(r.h(WheelRig::FrontLeft), 0.2f - 5 * mz, 1e-5f);
            EXPECT_NEAR(r.h(WheelRig::RearLeft), 0.4f - 5 * mz, 1e-5f);
            EXPECT_FLOAT_EQ(r.h(WheelRig::FrontRight), 0.2f);
        } else {  // left lean: the right wheels drop from the left-hand heights
            // In a left lean mz is negative, so adding 5 * mz lowers the wheel here too: 0.1
            // becomes about -0.42.
            EXPECT_NEAR(r.h(WheelRig::FrontRight), 0.1f + 5 * mz, 1e-5f);
            EXPECT_NEAR(r.h(WheelRig::RearRight), 0.3f + 5 * mz, 1e-5f);
            EXPECT_FLOAT_EQ(r.h(WheelRig::FrontLeft), 0.1f);
        }
        const glm::vec3 shadow = r.holders[4]->transform().eulerAngles();
        // The difference is taken around the circle, because a roll of -12 may be read back as
        // 348.
        EXPECT_NEAR(eng::deltaAngle(shadow.z, c.roll), 0, 1e-2f) << "the shadow turns with the body's roll";
    }
}

TEST(WheelRig, TheFrontWheelsTurnMoreThanTheBody) {
    Rig r;
    r.body.transform().setLocalEulerAngles({0, 8, 0});
    const float my = r.body.transform().rotation().y;
    r.rig.follow(false);
    // For 8 degrees my is sin 4, about 0.070, and the front wheels get about 0.146. The tolerance
    // is wider than for the rear wheels because bringing the enlarged rotation back to unit length
    // shrinks y slightly.
    EXPECT_NEAR(r.q(WheelRig::FrontLeft).y, 2.1f * my, 2e-3f) << "(kept a unit rotation)";
    EXPECT_NEAR(r.q(WheelRig::RearLeft).y, my, 1e-3f);
    EXPECT_FLOAT_EQ(r.h(WheelRig::FrontLeft), 0.1f) << "no suspension asked for";
}

TEST(WheelRig, WheelsSpinForwardOnTheLeftAndBackwardOnTheRight) {
    Rig r;
    r.rig.spin(30);
    EXPECT_NEAR(r.wheels[0]->transform().localEulerAngles().x, 30, 1e-3f);
    // A turn of -30 is read back as 330, since the angles come out between 0 and 360.
    EXPECT_NEAR(r.wheels[1]->transform().localEulerAngles().x, 330, 1e-3f);
    EXPECT_NEAR(r.wheels[2]->transform().localEulerAngles().x, 30, 1e-3f);
    EXPECT_NEAR(r.wheels[3]->transform().localEulerAngles().x, 330, 1e-3f);
}

// The root has the first marker but no holder for it, so set-up gets past "front_left_dummy" and
// stops at "front_left".
TEST(WheelRig, AMissingPartIsALoadErrorNamingIt) {
    eng::World world;
    eng::GameObject& root = world.createObject("car");
    world.createObject("front_left_dummy", &root.transform());
    WheelRig rig;
    try {
        rig.setUp(root.transform(), "cars/car0");
        ADD_FAILURE() << "expected a load error";
    } catch (const eng::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("cars/car0"), std::string::npos) << e.what();
        // The quotes are part of the text searched for; without them the name of the marker,
        // "front_left_dummy", would match as well.
        EXPECT_NE(std::string(e.what()).find("\"front_left\""), std::string::npos) << e.what();
    }
    // A set-up that threw must not leave the rig looking usable.
    EXPECT_FALSE(rig.ready());
}
