/*
 * Reads the car's speed once at creation, then moves the object along world z each frame at a
 * speed that decays exponentially.
 */
#include "car/effects/ExplosionDrift.h"

#include <cmath>

#include "car/CarMover.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(ExplosionDrift) {
    t.field("momentum", &ExplosionDrift::momentum);
    t.field("drag", &ExplosionDrift::drag);
    t.state("roadSpeed", &ExplosionDrift::roadSpeed);
}

void ExplosionDrift::awake() {
    if (eng::GameObject* body = world().findWithTag("body"))
        if (const CarMover* car = body->getComponent<CarMover>())
            roadSpeed = momentum * car->getSpeed() * car->speedFactor;
}

void ExplosionDrift::update() {
    const float dt = time().deltaTime;
    glm::vec3 p = transform().position();
    p.z += roadSpeed * dt;
    transform().setPosition(p);
    // The exponential makes the decay independent of frame rate: at drag 0.1 about 90.5% is left
    // after a second.
    roadSpeed *= std::exp(-drag * dt);
}
