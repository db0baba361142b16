/*
 * Checks the angle, rotation and interpolation helpers against values found another way: by hand,
 * by plain sine and cosine turns, or by converting there and back. Angles are in degrees.
 * Rotations are compared with sameRotation, which ignores the sign of a quaternion, vectors with
 * near, and angles that may wrap with circleDiff. The tests of eulerToQuat come first and rest on
 * independent numbers, because the later ones for reading back, slerp and look directions build
 * their expected values with it; an error there would show up in those too.
 */
#include "engine/base/MathUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"

namespace eng {
namespace {

constexpr float kHalf = 0.70710678f;  // sqrt(1/2)

// q and -q are the same rotation.
::testing::AssertionResult sameRotation(const glm::quat& a, const glm::quat& b, float tol = 1e-5f) {
    auto maxDiff = [](const glm::quat& p, const glm::quat& q) {
        return std::max({std::abs(p.x - q.x), std::abs(p.y - q.y), std::abs(p.z - q.z), std::abs(p.w - q.w)});
    };
    // Takes the smaller of the gaps to b and to -b. If b is exactly -a, the first gap can be as
    // large as 2 while the second is 0.
    if (std::min(maxDiff(a, b), maxDiff(a, -b)) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", w " << a.w << ") vs (" << b.x << ", " << b.y
           << ", " << b.z << ", w " << b.w << ")";
}

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float tol = 1e-5f) {
    // Measures straight-line distance, not a gap per component. A NaN in either vector makes the
    // comparison false, so it fails instead of slipping through.
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Angle difference on the circle, so 359.99 and 0 count as close.
float circleDiff(float a, float b) {
    // std::remainder subtracts the nearest whole number of turns and leaves -180 to 180: 359.99
    // against 0 gives -0.01, so the result is 0.01.
    return std::abs(std::remainder(a - b, 360.0f));
}

// Single-axis turns written from the sign rules (not from quaternions): about Y, +Z goes toward +X;
// about X, +Z goes toward -Y; about Z, +X goes toward +Y.
glm::vec3 turnY(glm::vec3 v, float deg) {
    // At 90 degrees c is 0 and s is 1, so (0, 0, 1) becomes (1, 0, 0).
    float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
glm::vec3 turnX(glm::vec3 v, float deg) {
    // The minus sign stands in the y row here: at 90 degrees (0, 0, 1) becomes (0, -1, 0).
    float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
glm::vec3 turnZ(glm::vec3 v, float deg) {
    float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

TEST(EulerToQuat, MatchesHandComputedQuaternions) {
    struct Case {
        glm::vec3 euler;
        glm::quat expected;  // constructed (w, x, y, z)
    };
    // A turn about one axis has the cosine of half the angle in w and the sine in that axis, so 90
    // degrees gives kHalf twice. The last row is the one before it plus whole turns. An X of 390
    // has a half angle of 195 instead of 15, which can negate the whole quaternion, so the
    // comparison must ignore sign.
    const Case cases[] = {
        {{0, 0, 0}, glm::quat(1, 0, 0, 0)},
        {{0, 90, 0}, glm::quat(kHalf, 0, kHalf, 0)},
        {{90, 0, 0}, glm::quat(kHalf, kHalf, 0, 0)},
        {{0, 0, 90}, glm::quat(kHalf, 0, 0, kHalf)},
        {{0, 180, 0}, glm::quat(0, 0, 1, 0)},
        {{-90, 0, 0}, glm::quat(kHalf, -kHalf, 0, 0)},
        // qY(90) * qX(90) and qY(90) * qZ(90), multiplied out on paper.
        {{90, 90, 0}, glm::quat(0.5f, 0.5f, 0.5f, -0.5f)},
        {{0, 90, 90}, glm::quat(0.5f, 0.5f, 0.5f, 0.5f)},
        // Half angles 15, 22.5 and 30 degrees, multiplied out to six places.
        {{30, 45, 60}, glm::quat(0.822363f, 0.391904f, 0.200562f, 0.360423f)},
        {{360 + 30, 45 - 720, 60}, glm::quat(0.822363f, 0.391904f, 0.200562f, 0.360423f)},
    };
    for (const Case& c : cases) {
        glm::quat q = eulerToQuat(c.euler);
        EXPECT_TRUE(sameRotation(q, c.expected, 1e-5f)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    }
    // The game reads single components by name: a 90-degree turn about Z shows in .z, not in .x.
    glm::quat roll = eulerToQuat({0, 0, 90});
    // Compared directly, since sameRotation would also accept the negated quaternion, and that
    // would change the sign seen by code reading one component.
    EXPECT_NEAR(roll.z, kHalf, 1e-6f);
    EXPECT_NEAR(roll.w, kHalf, 1e-6f);
    EXPECT_NEAR(roll.x, 0, 1e-6f);
}

TEST(EulerToQuat, TurnsVectorsTheWayTheAxesSay) {
    const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    EXPECT_TRUE(near(rotate(eulerToQuat({0, 90, 0}), Z), X));  // steering right
    EXPECT_TRUE(near(rotate(eulerToQuat({0, 90, 0}), X), -Z));
    EXPECT_TRUE(near(rotate(eulerToQuat({90, 0, 0}), Z), -Y));  // nose down
    EXPECT_TRUE(near(rotate(eulerToQuat({90, 0, 0}), Y), Z));
    EXPECT_TRUE(near(rotate(eulerToQuat({0, 0, 90}), X), Y));
    EXPECT_TRUE(near(rotate(eulerToQuat({0, 0, 90}), Y), -X));
    // This row and the next depend on the order of the turns. X first takes +Z to -Y, which the
    // turn about Y leaves alone; with Y first, +Z would go to +X and stay there.
    EXPECT_TRUE(near(rotate(eulerToQuat({90, 90, 0}), Z), -Y));
    EXPECT_TRUE(near(rotate(eulerToQuat({0, 90, 90}), X), Y));
}

TEST(EulerToQuat, AppliesZThenXThenY) {
    const glm::vec3 angles[] = {{10, 20, 30}, {-35, 170, 5}, {80, -45, 120}, {200, 300, 15}};
    // The fourth probe lies on no axis, so an error in any row of the rotation can show in it.
    const glm::vec3 probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -0.5f, 0.8f}};
    for (glm::vec3 e : angles) {
        glm::quat q = eulerToQuat(e);
        for (glm::vec3 v : probes) {
            // The innermost call acts first, so this is Z, then X, then Y, built without any
            // quaternion.
            glm::vec3 expected = turnY(turnX(turnZ(v, e.z), e.x), e.y);
            EXPECT_TRUE(near(rotate(q, v), expected, 1e-5f)) << e.x << " " << e.y << " " << e.z;
        }
        // Same rotation as glm's q * v and its matrix, which the renderer and Transform use.
        glm::vec3 viaMatrix = glm::vec3(glm::mat4_cast(q) * glm::vec4(probes[3], 0));
        EXPECT_TRUE(near(viaMatrix, rotate(q, probes[3])));
    }
}

TEST(QuatToEuler, ReadsBackAnglesInZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    // Every X here lies within 90 degrees of zero once whole turns are dropped, which is what lets
    // the same three angles come back. Negative ones return with 360 added: -30 as 330.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{350, 10, 300}, {350, 10, 300}},
        {{0, 720 + 5, 0}, {0, 5, 0}},
        {{0, -0.001f, 0}, {0, 359.999f, 0}},
        {{89, 0, 0}, {89, 0, 0}},
        {{-89.5f, 120, 40}, {270.5f, 120, 40}},
    };
    for (const Case& c : cases) {
        glm::vec3 e = quatToEuler(eulerToQuat(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper end is excluded, so a tiny negative angle must not be rounded up to 360
            // when it is wrapped.
            EXPECT_LT(e[i], 360.0f);
            // A zero may come back as 359.9999, which is within the range but far from 0 by plain
            // subtraction.
            EXPECT_LT(circleDiff(e[i], c.out[i]), 2e-3f)
                << "axis " << i << " of " << c.in.x << " " << c.in.y << " " << c.in.z << ": got " << e[i];
        }
    }
    // X past 90 is read back the other way round: the same rotation, X within [-90, 90].
    glm::vec3 flipped = quatToEuler(eulerToQuat({180, 0, 0}));
    // A half turn about Z takes (x, y, z) to (-x, -y, z), and one about Y then gives (x, -y, -z),
    // just what a half turn about X does.
    EXPECT_TRUE(near(flipped, {0, 180, 180}, 1e-3f));
}

TEST(QuatToEuler, RoundTripsIncludingTheGimbalEdge) {
    // X lies at, just beside or past 90 degrees here. Several sets of angles can describe one
    // rotation there, so the loop compares rotations and not angles.
    const glm::vec3 edges[] = {
        {90, 0, 0},       {90, 30, 0},      {90, 30, 50},        {-90, 10, 20},      {270, 200, 0},
        {89.99f, 40, 20}, {90.01f, 40, 20}, {-89.999f, 75, 300}, {89.9999f, 1, 359}, {180, 90, 45},
    };
    for (glm::vec3 e : edges) {
        glm::quat q = eulerToQuat(e);
        glm::vec3 back = quatToEuler(q);
        EXPECT_TRUE(sameRotation(eulerToQuat(back), q, 2e-6f)) << e.x << " " << e.y << " " << e.z;
    }
    // At exactly +-90 the turn about Z is folded into Y.
    glm::vec3 g = quatToEuler(eulerToQuat({90, 30, 50}));
    EXPECT_NEAR(g.x, 90, 1e-3f);
    EXPECT_NEAR(g.z, 0, 1e-3f);
    // With X at 90, a turn about Z works against the one about Y: 30 - 50 is -20, which is read
    // back as 340.
    EXPECT_LT(circleDiff(g.y, 30 - 50), 1e-3f);

    // The fixed seed makes a failing index repeatable.
    Random r(99);
    for (int i = 0; i < 2000; ++i) {
        glm::quat q = glm::normalize(
            glm::quat(r.range(-1.f, 1.f), r.range(-1.f, 1.f), r.range(-1.f, 1.f), r.range(-1.f, 1.f)));
        ASSERT_TRUE(sameRotation(eulerToQuat(quatToEuler(q)), q, 2e-6f)) << i;
    }
}

TEST(QuatToEuler, BadInputGivesZero) {
    // A zero quaternion has no direction to read. As near fails on NaN, the next line also shows
    // that NaN does not pass through to the angles.
    EXPECT_TRUE(near(quatToEuler(glm::quat(0, 0, 0, 0)), {0, 0, 0}));
    EXPECT_TRUE(near(quatToEuler(glm::quat(NAN, 0, 0, 0)), {0, 0, 0}));
    // Not normalised: read as its direction.
    EXPECT_TRUE(near(quatToEuler(eulerToQuat({10, 20, 30}) * 3.0f), {10, 20, 30}, 1e-3f));
}

TEST(Slerp, TakesTheShorterArcAndClampsT) {
    glm::quat id(1, 0, 0, 0);
    glm::quat y90 = eulerToQuat({0, 90, 0});
    EXPECT_TRUE(sameRotation(slerp(id, y90, 0.5f), eulerToQuat({0, 45, 0})));
    // A quarter of the way tests for even speed. A normalised straight blend would also give 45
    // degrees at the middle, but about 21.6 here instead of 22.5.
    EXPECT_TRUE(sameRotation(slerp(id, y90, 0.25f), eulerToQuat({0, 22.5f, 0})));
    // -y90 is the same rotation: still 45 degrees half way, not the long way round.
    EXPECT_TRUE(sameRotation(slerp(id, -y90, 0.5f), eulerToQuat({0, 45, 0})));
    // 10 to 350 degrees passes through 0, not 180.
    EXPECT_TRUE(sameRotation(slerp(eulerToQuat({0, 10, 0}), eulerToQuat({0, 350, 0}), 0.5f), id));
    // The short way is 20 degrees downward, and three quarters of it is 15: 10 - 15 = -5.
    EXPECT_TRUE(sameRotation(slerp(eulerToQuat({0, 10, 0}), eulerToQuat({0, 350, 0}), 0.75f),
                             eulerToQuat({0, -5, 0})));
    EXPECT_TRUE(sameRotation(slerp(id, y90, -1), id));
    EXPECT_TRUE(sameRotation(slerp(id, y90, 2), y90));
    // Nearly equal inputs stay unit length.
    glm::quat tiny = eulerToQuat({0, 0.001f, 0});
    // The usual slerp formula divides by the sine of the angle between the inputs, which is almost
    // zero here.
    EXPECT_NEAR(glm::length(slerp(id, tiny, 0.5f)), 1.0f, 1e-6f);
    EXPECT_NEAR(quatAngle(id, slerp(id, eulerToQuat({30, 45, 60}), 0.5f)),
                quatAngle(id, eulerToQuat({30, 45, 60})) / 2, 1e-3f);
}

TEST(Rotations, AngleAxisAndLookRotation) {
    // The axis need not have unit length. A zero axis, two lines down, gives no rotation.
    EXPECT_TRUE(sameRotation(quatAngleAxis(90, {0, 2, 0}), eulerToQuat({0, 90, 0})));
    EXPECT_TRUE(sameRotation(quatAngleAxis(-30, {1, 0, 0}), eulerToQuat({-30, 0, 0})));
    EXPECT_TRUE(sameRotation(quatAngleAxis(45, {0, 0, 0}), glm::quat(1, 0, 0, 0)));

    EXPECT_TRUE(sameRotation(lookRotation({1, 0, 0}), eulerToQuat({0, 90, 0})));
    EXPECT_TRUE(sameRotation(lookRotation({0, 0, 5}), glm::quat(1, 0, 0, 0)));
    // With forward on +Z, only roll is left to choose: -90 degrees about Z brings +Y onto the
    // requested up, +X.
    EXPECT_TRUE(sameRotation(lookRotation({0, 0, 1}, {1, 0, 0}), eulerToQuat({0, 0, -90})));
    EXPECT_TRUE(sameRotation(lookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));
    struct Look {
        glm::vec3 forward, up;
    };
    // In the last three rows up is opposite to forward, equal to it, or zero, so it cannot settle
    // the roll. Only unit length and the forward direction are checked.
    for (Look l : {Look{{0.3f, 0.2f, -1}, {0, 1, 0}}, Look{{0, -1, 0}, {0, 1, 0}},
                   Look{{0, 0, -1}, {0, 0, -1}}, Look{{2, 0, 0}, {0, 0, 0}}}) {
        glm::quat q = lookRotation(l.forward, l.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(near(rotate(q, {0, 0, 1}), glm::normalize(l.forward), 1e-5f));
    }
    // Up is kept as close as it can be: perpendicular to forward and on up's side.
    glm::quat q = lookRotation({0.3f, 0.2f, -1});
    glm::vec3 up = rotate(q, {0, 1, 0});
    EXPECT_NEAR(glm::dot(up, glm::normalize(glm::vec3(0.3f, 0.2f, -1))), 0, 1e-5f);
    // Forward rises by about 0.188 once normalised, so the best possible up has a y of about 0.98.
    EXPECT_GT(up.y, 0.9f);
    // The angle between two rotations is the short one, 20 and not 340.
    EXPECT_NEAR(quatAngle(eulerToQuat({0, 10, 0}), eulerToQuat({0, 350, 0})), 20, 1e-3f);
}

TEST(MathHelpers, InterpolationAndSteps) {
    EXPECT_FLOAT_EQ(lerp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(lerp(2, 4, 3), 4);
    // Unclamped goes on past the end: 2 + (4 - 2) * 3 = 8.
    EXPECT_FLOAT_EQ(lerpUnclamped(2, 4, 3), 8);
    EXPECT_TRUE(near(lerp(glm::vec3(0), glm::vec3(2, 4, 6), 2), {2, 4, 6}));
    EXPECT_TRUE(near(lerpUnclamped(glm::vec3(0), glm::vec3(2, 4, 6), -0.5f), {-1, -2, -3}));
    EXPECT_FLOAT_EQ(inverseLerp(2, 4, 3), 0.5f);
    // The ends may run downward: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(inverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(inverseLerp(2, 4, 9), 1);
    // Equal ends would divide zero by zero; the rule is to give 0.
    EXPECT_FLOAT_EQ(inverseLerp(3, 3, 3), 0);
    EXPECT_FLOAT_EQ(clamp01(-0.1f), 0);
    EXPECT_FLOAT_EQ(clamp01(0.4f), 0.4f);
    EXPECT_FLOAT_EQ(clamp01(7), 1);

    struct Move {
        float current, target, maxDelta, expected;
    };
    // A step stops at the target, so 9 toward 10 by 3 gives 10. A negative step moves away from
    // it: 0 toward 10 by -2 gives -2.
    for (Move m : {Move{0, 10, 3, 3}, Move{0, -10, 3, -3}, Move{9, 10, 3, 10}, Move{5, 5, 1, 5},
                   Move{0, 10, -2, -2}}) {
        EXPECT_FLOAT_EQ(moveTowards(m.current, m.target, m.maxDelta), m.expected)
            << m.current << " -> " << m.target << " by " << m.maxDelta;
    }
    // The step is a length along the line: the target is 5 away, so a step of 1 covers a fifth of
    // (3, 4, 0).
    EXPECT_TRUE(near(moveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 1), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(near(moveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 10), {3, 4, 0}));
    // Already at the target, there is no direction to divide out.
    EXPECT_TRUE(near(moveTowards(glm::vec3(1), glm::vec3(1), 0), glm::vec3(1)));
}

TEST(MathHelpers, AnglesAcrossTheSeam) {
    struct Wrap {
        float t, length, expected;
    };
    // Negative input wraps upward, -10 to 350, and a length of zero or less gives 0.
    for (Wrap w : {Wrap{370, 360, 10}, Wrap{-10, 360, 350}, Wrap{720, 360, 0}, Wrap{2.5f, 1, 0.5f},
                   Wrap{5, 0, 0}, Wrap{5, -3, 0}}) {
        EXPECT_NEAR(repeat(w.t, w.length), w.expected, 1e-4f) << w.t << " mod " << w.length;
    }
    // Adding 360 to so small a negative number rounds to exactly 360 in a float, which the range
    // excludes.
    float r = repeat(-1e-9f, 360);
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f);

    struct Delta {
        float from, to, expected;
    };
    // The result lies above -180 and goes up to 180 inclusive: exactly half a turn stays positive,
    // while 190 becomes -170.
    for (Delta d : {Delta{10, 350, -20}, Delta{350, 10, 20}, Delta{0, 180, 180}, Delta{0, 190, -170},
                    Delta{720, 30, 30}, Delta{-30, 30, 60}}) {
        EXPECT_NEAR(deltaAngle(d.from, d.to), d.expected, 1e-4f) << d.from << " -> " << d.to;
    }
    EXPECT_NEAR(lerpAngle(350, 10, 0.5f), 360, 1e-4f);  // through 0, not through 180
    EXPECT_NEAR(lerpAngle(10, 350, 0.25f), 5, 1e-4f);
    // The amount is clamped to 1, giving 10 - 20 = -10. The result is not wrapped into 0 to 360,
    // so callers can receive negative angles.
    EXPECT_NEAR(lerpAngle(10, 350, 4), -10, 1e-4f);
}

TEST(MathHelpers, Approximately) {
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the values: half a unit passes at a million, while a millionth is
    // too much beside zero.
    EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    EXPECT_TRUE(approximately(0.0f, 0.0f));
    EXPECT_FALSE(approximately(0.0f, 1e-6f));
    EXPECT_TRUE(approximately(0.1f + 0.2f, 0.3f));
}

}  // namespace
}  // namespace eng
