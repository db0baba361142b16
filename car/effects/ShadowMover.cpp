/*
 * Copies a marker's x, z, yaw and roll to the shadow each frame, while the height stays the
 * shadow's own and the X angle the one recorded in start().
 */
#include "car/effects/ShadowMover.h"

#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(ShadowMover) {
    t.field("dummy", &ShadowMover::dummy);
    t.state("shadowFirstRotX", &ShadowMover::shadowFirstRotX);
}

void ShadowMover::start() {
    shadowFirstRotX = transform().eulerAngles().x;
}

void ShadowMover::update() {
    eng::GameObject* marker = dummy.get();
    // Without a marker the shadow stays put.
    if (!marker) return;
    const eng::Transform& m = marker->transform();
    const glm::vec3 mp = m.position();
    glm::vec3 p = transform().position();
    p.z = mp.z;
    p.x = mp.x;
    transform().setPosition(p);
    const glm::vec3 e = m.eulerAngles();
    transform().setEulerAngles({shadowFirstRotX, e.y, e.z});
}
