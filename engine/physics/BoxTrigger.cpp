/*
 * Turns a trigger's box into world space and decides whether two such boxes meet. worldBox() takes
 * axes, half extents and an enclosing axis-aligned box from the object's matrix; overlaps() works
 * on those results alone, so a caller can compute a box once and test it against many others.
 */
#include "engine/physics/BoxTrigger.h"

#include <cmath>

#include "engine/scene/TypeRegistry.h"

namespace eng {

ENG_COMPONENT(BoxTrigger) {
    t.field("center", &BoxTrigger::center);
    t.field("size", &BoxTrigger::size);
    t.field("layer", &BoxTrigger::layer);
    t.field("mask", &BoxTrigger::mask);
}

BoxTrigger::WorldBox BoxTrigger::worldBox() const {
    const glm::mat4 m = transform().localToWorld();
    WorldBox b;
    b.center = glm::vec3(m * glm::vec4(center, 1));
    glm::vec3 extent(0);
    for (int i = 0; i < 3; ++i) {
        glm::vec3 col(m[i]);
        float len = glm::length(col);
        // A column scaled to almost nothing has no direction, so a unit axis stands in and the
        // division by zero is avoided.
        b.axis[i] = len > 1e-12f ? col / len : glm::vec3(i == 0, i == 1, i == 2);
        // The column's length is the scale on that axis: size 2 under scale 3 gives a half extent
        // of 3. A negative size counts as positive.
        b.half[i] = std::abs(size[i]) * 0.5f * len;
        extent += glm::abs(b.axis[i]) * b.half[i];
    }
    b.aabbMin = b.center - extent;
    b.aabbMax = b.center + extent;
    return b;
}

// Separating-axis test for two oriented boxes: the 3 + 3 face axes and the 9 edge cross products.
bool BoxTrigger::overlaps(const WorldBox& a, const WorldBox& b) {
    // Cheap rejection first. The comparison is strict, so boxes that just touch go on to the full
    // test and can count as overlapping.
    for (int i = 0; i < 3; ++i)
        if (a.aabbMax[i] < b.aabbMin[i] || b.aabbMax[i] < a.aabbMin[i]) return false;
    const glm::vec3 d = b.center - a.center;
    auto separated = [&](const glm::vec3& axis) {
        float len2 = glm::dot(axis, axis);
        if (len2 < 1e-10f) return false;  // parallel edges give no axis
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::abs(glm::dot(a.axis[i], axis));
            rb += b.half[i] * std::abs(glm::dot(b.axis[i], axis));
        }
        return std::abs(glm::dot(d, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(a.axis[i]) || separated(b.axis[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(a.axis[i], b.axis[j]))) return false;
    return true;
}

}  // namespace eng
