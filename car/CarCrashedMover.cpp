/*
 * Each frame moves the wreck forward along Z from where it is, at a rate taken from the speed that
 * setCrashSpeed stored.
 */
#include "car/CarCrashedMover.h"

#include "core/RaceMeasures.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(CarCrashedMover) {
    t.state("crashedTrafficSpeed", &CarCrashedMover::crashedTrafficSpeed);
}

void CarCrashedMover::awake() {
    carTransform = &transform();
}

void CarCrashedMover::setCrashSpeed(float trafficSpeed, float /*mySpeed*/) {
    crashedTrafficSpeed = trafficSpeed;
}

void CarCrashedMover::update() {
    glm::vec3 p = carTransform->position();
    // A traffic speed of 42 gives 42 / 2.1 = 20, so 20 * kSpeedFactor units per second.
    p.z += crashedTrafficSpeed / 2.1f * time().deltaTime * kSpeedFactor;
    carTransform->setPosition(p);
}
