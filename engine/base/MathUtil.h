#pragma once
// Rotations and small numeric helpers in the game's conventions.
//
// World axes: +X right, +Y up, +Z forward (left-handed). Angles are in degrees.
// A rotation is a unit glm::quat; glm builds it as quat(w, x, y, z) but stores and names its
// components .x .y .z .w, and the game reads them by those names.
//
// Sign of a single-axis rotation by a positive angle (looking along the axis from its positive end the
// turn appears clockwise, as is usual for left-handed axes):
//   about +Y: +Z turns toward +X (steering right), +X toward -Z;
//   about +X: +Z turns toward -Y (nose down), +Y toward +Z;
//   about +Z: +X turns toward +Y, +Y toward -X.
// In numbers this is the quaternion (w = cos(a/2), axis * sin(a/2)) applied as q * v * q^-1, i.e. exactly
// glm's angleAxis with the angle in radians, so glm's q * v and mat4_cast agree with these helpers.
//
// Euler angles (x, y, z) turn about Z first, then X, then Y, all about the world axes:
//   eulerToQuat({x, y, z}) == qY(y) * qX(x) * qZ(z).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

// --- Rotations -----------------------------------------------------------------------------------------

glm::quat eulerToQuat(glm::vec3 degrees);  // qY * qX * qZ, see above
// The Euler angles of q, each in [0, 360); eulerToQuat of the result gives q back (or -q, the same
// rotation). When X is at +-90 (Y and Z turn about the same line) Z is reported as 0.
glm::vec3 quatToEuler(glm::quat q);
glm::quat quatAngleAxis(float degrees, glm::vec3 axis);  // axis need not be unit; zero axis gives identity
// The rotation that turns +Z onto `forward` and +Y as close to `up` as it can. Identity for a zero
// forward; when forward is parallel to up, the shortest turn from +Z onto forward.
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
glm::quat slerp(glm::quat a, glm::quat b, float t);  // shorter arc, t clamped to [0, 1]
glm::vec3 rotate(const glm::quat& q, const glm::vec3& v);
float quatAngle(glm::quat a, glm::quat b);  // degrees in [0, 180] between two rotations

// --- Numbers -------------------------------------------------------------------------------------------

float clamp01(float v);
float lerp(float a, float b, float t);           // t clamped to [0, 1]
float lerpUnclamped(float a, float b, float t);  // t used as given
glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t);
glm::vec3 lerpUnclamped(glm::vec3 a, glm::vec3 b, float t);
float inverseLerp(float a, float b, float v);  // where v lies between a and b, in [0, 1]; 0 when a == b
// Steps current toward target by at most maxDelta, never past it. A negative maxDelta moves away.
float moveTowards(float current, float target, float maxDelta);
glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDelta);
// t wrapped into [0, length): repeat(370, 360) == 10, repeat(-10, 360) == 350. 0 when length <= 0.
float repeat(float t, float length);
float deltaAngle(float current, float target);  // shortest signed turn in degrees, in [-180, 180]
float lerpAngle(float a, float b, float t);     // like lerp, but across the 0/360 seam; t clamped
// Equal up to float rounding: a difference below a millionth of the larger magnitude.
bool approximately(float a, float b);

}  // namespace eng
