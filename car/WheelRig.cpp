/*
 * Makes a car's wheel holders and shadow copy the movement of marker objects on its body, and
 * turns the wheels. Set-up must come first: it finds every part by name and records the resting
 * heights and the shadow's pitch, and until it succeeds the other calls do nothing. Following
 * works on world positions and raw quaternion components, while wheel heights and spin are local
 * to each wheel's parent.
 */
#include "car/WheelRig.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/base/MathUtil.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"

namespace {

// Markers and followers are paired by index, so both lists must keep the same order as the roles;
// the wheel names follow that order for the four corners.
constexpr const char* kMarkers[WheelRig::RoleCount] = {"front_left_dummy", "front_right_dummy",
                                                       "rear_left_dummy", "rear_right_dummy", "shadow_dummy"};
constexpr const char* kFollowers[WheelRig::RoleCount] = {"front_left", "front_right", "rear_left",
                                                         "rear_right", "shadow_car"};
constexpr const char* kWheels[4] = {"wheel_FL", "wheel_FR", "wheel_RL", "wheel_RR"};

eng::GameObject& need(eng::Transform& root, const char* name, const std::string& owner) {
    eng::GameObject* found = eng::findNamedInside(root, name);
    if (!found) throw eng::LoadError(fmt::format("{}: the car has no object \"{}\"", owner, name));
    return *found;
}

float heightOf(const eng::Handle<eng::GameObject>& h) {
    return h->transform().localPosition().y;
}

void setHeight(const eng::Handle<eng::GameObject>& h, float y) {
    if (eng::GameObject* o = h.get()) {
        glm::vec3 p = o->transform().localPosition();
        p.y = y;
        o->transform().setLocalPosition(p);
    }
}

// Front wheels: shifted outwards and tilted when the body rolls towards their side, turned with more
// than the body's yaw.
void followFront(eng::Transform& m, eng::Transform& f, bool shiftWhenPositive) {
    // The y and z used below are quaternion components, not angles; for small turns each is about
    // half the angle in radians.
    const glm::quat mq = m.rotation();
    const glm::vec3 mp = m.position();
    glm::vec3 p = f.position();
    glm::quat q = f.rotation();
    const bool shifted = shiftWhenPositive ? mq.z > 0 : mq.z <= 0;
    if (shifted) {
        // A left marker with z = 0.05 moves its holder by 0.1 in x and sets the holder's z to
        // -0.0375. The right side does the same for negative z.
        p.x = mp.x + 2 * mq.z;
        q.z = -0.75f * mq.z;
    } else {
        p.x = mp.x;
        q.z = 0;
    }
    // Height is left out on purpose of what is copied: p began as the holder's own position, so
    // the body's rise and fall does not lift the wheel.
    p.z = mp.z;
    q.y = 2.1f * mq.y;
    f.setPosition(p);
    // Overwriting single components leaves the quaternion with a length other than 1, so it must
    // be normalized before use.
    f.setRotation(glm::normalize(q));
}

// Rear wheels: in line with the marker, the body's yaw, a third of the roll towards their side.
void followRear(eng::Transform& m, eng::Transform& f, bool left) {
    const glm::quat mq = m.rotation();
    const glm::vec3 mp = m.position();
    glm::vec3 p = f.position();
    glm::quat q = f.rotation();
    p.z = mp.z;
    p.x = mp.x;
    q.y = mq.y;
    // With z = 0.06 the left holder gets -0.02 and the right one 0; with z = -0.06 the right one
    // gets 0.02 and the left one 0.
    q.z = (left ? std::max(0.0f, mq.z) : std::min(0.0f, mq.z)) / -3.0f;
    f.setPosition(p);
    f.setRotation(glm::normalize(q));
}

}  // namespace

void WheelRig::setUp(eng::Transform& root, const std::string& owner) {
    for (int r = 0; r < RoleCount; ++r) {
        marker[r] = &need(root, kMarkers[r], owner);
        follower[r] = &need(root, kFollowers[r], owner);
    }
    for (int w = 0; w < 4; ++w) wheel[w] = &need(root, kWheels[w], owner);
    // Heights are read while the car is at rest; setting up again after the suspension has moved a
    // wheel would record the moved height.
    wheelFirstPosY_FL = heightOf(wheel[FrontLeft]);
    wheelFirstPosY_FR = heightOf(wheel[FrontRight]);
    wheelFirstPosY_RL = heightOf(wheel[RearLeft]);
    wheelFirstPosY_RR = heightOf(wheel[RearRight]);
    shadowFirstRotX = follower[Shadow]->transform().eulerAngles().x;
    // Set last, so a missing part that throws above leaves the rig switched off rather than half
    // filled.
    ready_ = true;
}

void WheelRig::follow(bool suspension) {
    if (!ready_) return;
    eng::GameObject* m[RoleCount];
    eng::GameObject* f[RoleCount];
    // All pointers are gathered before anything moves, so a missing part leaves the whole car as
    // it was instead of partly updated.
    for (int r = 0; r < RoleCount; ++r) {
        m[r] = marker[r].get();
        f[r] = follower[r].get();
        if (!m[r] || !f[r]) return;  // part of the car is gone: nothing sensible to follow
    }
    followFront(m[FrontLeft]->transform(), f[FrontLeft]->transform(), true);
    followFront(m[FrontRight]->transform(), f[FrontRight]->transform(), false);
    followRear(m[RearLeft]->transform(), f[RearLeft]->transform(), true);
    followRear(m[RearRight]->transform(), f[RearRight]->transform(), false);

    if (suspension) {
        // The wheels of the side the body rolls away from drop with it; the others keep their height.
        const float flz = m[FrontLeft]->transform().rotation().z;
        if (flz < 0) {
            setHeight(wheel[FrontRight], wheelFirstPosY_FL + 5 * flz);
            setHeight(wheel[RearRight], wheelFirstPosY_RL + 5 * m[RearLeft]->transform().rotation().z);
        } else {
            setHeight(wheel[FrontLeft], wheelFirstPosY_FR - 5 * m[FrontRight]->transform().rotation().z);
            setHeight(wheel[RearLeft], wheelFirstPosY_RR - 5 * m[RearRight]->transform().rotation().z);
        }
    }

    eng::Transform& sm = m[Shadow]->transform();
    eng::Transform& sf = f[Shadow]->transform();
    const glm::vec3 mp = sm.position();
    glm::vec3 p = sf.position();
    // Only x and z follow the marker; the shadow keeps its own height and its first pitch, and
    // takes yaw and roll from the marker.
    p.z = mp.z;
    p.x = mp.x;
    sf.setPosition(p);
    const glm::vec3 e = sm.eulerAngles();
    sf.setEulerAngles({shadowFirstRotX, e.y, e.z});
}

void WheelRig::spin(float degrees) {
    if (!ready_) return;
    for (int w = 0; w < 4; ++w) {
        eng::GameObject* o = wheel[w].get();
        if (!o) continue;
        // Right-hand wheels turn the opposite way about their own x axis: a call with 10 gives the
        // left wheels +10 degrees and the right ones -10.
        const float sign = (w == FrontLeft || w == RearLeft) ? 1.0f : -1.0f;
        eng::Transform& t = o->transform();
        // Multiplying on the right turns the wheel about its own axis, whatever way it already
        // faces. Normalizing stops rounding errors from building up over many frames.
        t.setLocalRotation(glm::normalize(t.localRotation() * eng::quatAngleAxis(sign * degrees, {1, 0, 0})));
    }
}
