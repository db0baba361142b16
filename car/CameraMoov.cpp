/*
 * Adds unitsPerSecond times the frame's deltaTime to z: at 8 and 1/60 s, about 0.133 units.
 */
#include "car/CameraMoov.h"

#include "engine/scene/Time.h"
#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(CameraMoov) {
    t.field("unitsPerSecond", &CameraMoov::unitsPerSecond);
}

void CameraMoov::update() {
    eng::Transform& t = transform();
    t.setPosition(t.position() + glm::vec3(0, 0, unitsPerSecond * time().deltaTime));
}
