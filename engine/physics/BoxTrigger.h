#pragma once
// A box-shaped trigger volume: centre and size in the object's space, turned and scaled with the object.
// Each fixed step the world reports enter, stay and exit once per overlapping pair, to the enabled
// components of both objects, each told the other volume.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace eng {

class BoxTrigger : public Component {
public:
    glm::vec3 center{0};  // world units, object space
    glm::vec3 size{1};    // world units, object space
    int layer = 1;        // bit set this volume is in
    int mask = -1;        // layers it reports contacts with (both sides must agree)

    // The box in world space: centre, half extents along its three axes, and those axes.
    struct WorldBox {
        glm::vec3 center;
        glm::vec3 half;
        glm::vec3 axis[3];
        glm::vec3 aabbMin, aabbMax;
    };
    WorldBox worldBox() const;
    static bool overlaps(const WorldBox& a, const WorldBox& b);
};

}  // namespace eng
