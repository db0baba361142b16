#include "engine/base/MathUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace eng {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Wraps degrees into [0, 360) and makes sure float rounding cannot land exactly on 360.
float wrapDegrees(double deg) {
    double w = std::fmod(deg, 360.0);
    if (w < 0) w += 360.0;
    float f = static_cast<float>(w);
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

glm::quat eulerToQuat(glm::vec3 degrees) {
    // Half angles in double so that large inputs (e.g. 720 + 0.1) lose nothing before the trig.
    double hx = degrees.x * kDegToRad * 0.5, hy = degrees.y * kDegToRad * 0.5,
           hz = degrees.z * kDegToRad * 0.5;
    double cx = std::cos(hx), sx = std::sin(hx);
    double cy = std::cos(hy), sy = std::sin(hy);
    double cz = std::cos(hz), sz = std::sin(hz);
    // qY * qX * qZ multiplied out.
    double w = cy * cx * cz + sy * sx * sz;
    double x = cy * sx * cz + sy * cx * sz;
    double y = sy * cx * cz - cy * sx * sz;
    double z = cy * cx * sz - sy * sx * cz;
    return glm::quat(static_cast<float>(w), static_cast<float>(x), static_cast<float>(y),
                     static_cast<float>(z));
}

glm::vec3 quatToEuler(glm::quat q) {
    double w = q.w, x = q.x, y = q.y, z = q.z;
    double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(n > 0) || !std::isfinite(n)) return glm::vec3(0);
    w /= n, x /= n, y /= n, z /= n;
    // Entries of the rotation matrix R = Ry * Rx * Rz that fix the angles:
    //   m12 = -sin X, m02 = sin Y cos X, m22 = cos Y cos X, m10 = cos X sin Z, m11 = cos X cos Z.
    double m12 = 2 * (y * z - w * x);
    double m02 = 2 * (x * z + w * y);
    double m22 = 1 - 2 * (x * x + y * y);
    double m10 = 2 * (x * y + w * z);
    double m11 = 1 - 2 * (x * x + z * z);
    // cos X from the row, not from asin, so X stays accurate near +-90.
    double cosX = std::sqrt(m10 * m10 + m11 * m11);
    double ax = std::atan2(-m12, cosX);
    double ay, az;
    if (cosX > 1e-6) {  // below this the split between Y and Z is float noise
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal: Y and Z turn about the same line; put all of it in Y. With Z = 0,
        // m00 = cos Y and m20 = -sin Y whichever way X points.
        double m00 = 1 - 2 * (y * y + z * z);
        double m20 = 2 * (x * z - w * y);
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    return {wrapDegrees(ax * kRadToDeg), wrapDegrees(ay * kRadToDeg), wrapDegrees(az * kRadToDeg)};
}

glm::quat quatAngleAxis(float degrees, glm::vec3 axis) {
    float len = glm::length(axis);
    if (!(len > 0) || !std::isfinite(len)) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(static_cast<float>(degrees * kDegToRad), axis / len);
}

glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
    float flen = glm::length(forward);
    if (!(flen > 0) || !std::isfinite(flen)) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / flen;
    glm::vec3 r = glm::cross(up, f);
    float rlen = glm::length(r);
    if (!(rlen > 1e-6f) || !std::isfinite(rlen)) {
        // Up is parallel to forward (or unusable): no roll to honour, take the shortest turn.
        float d = f.z;                                     // dot(+Z, f)
        if (d < -0.999999f) return glm::quat(0, 0, 1, 0);  // half turn about +Y
        glm::vec3 axis = glm::cross(glm::vec3(0, 0, 1), f);
        return glm::normalize(glm::quat(1 + d, axis.x, axis.y, axis.z));
    }
    r /= rlen;
    glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat slerp(glm::quat a, glm::quat b, float t) {
    t = clamp01(t);
    float d = glm::dot(a, b);
    if (d < 0) {  // q and -q are the same rotation; pick the one on a's side
        b = -b;
        d = -d;
    }
    if (d > 0.9995f) {  // nearly equal: the arc is a line, and sin() below would lose precision
        return glm::normalize(glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                        a.z + (b.z - a.z) * t));
    }
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return glm::normalize(
        glm::quat(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z));
}

glm::vec3 rotate(const glm::quat& q, const glm::vec3& v) {
    return q * v;
}

float quatAngle(glm::quat a, glm::quat b) {
    float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return static_cast<float>(2.0 * std::acos(d) * kRadToDeg);
}

float clamp01(float v) {
    return v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
glm::vec3 lerpUnclamped(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * t;
}

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0;
    return clamp01((v - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
    glm::vec3 delta = target - current;
    float dist = glm::length(delta);
    if (dist == 0 || (maxDelta >= 0 && dist <= maxDelta)) return target;
    return current + delta / dist * maxDelta;
}

float repeat(float t, float length) {
    if (!(length > 0)) return 0;
    float r = t - std::floor(t / length) * length;
    // Rounding can give exactly `length` for tiny negative t; keep the result inside [0, length).
    return r >= length || r < 0 ? 0.0f : r;
}

float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360);
    return d > 180 ? d - 360 : d;
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

bool approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), FLT_TRUE_MIN * 8);
}

}  // namespace eng
