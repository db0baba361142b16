/*
 * Sets up the wheel rig from the car's root object, then moves it every frame without the
 * suspension heights.
 */
#include "car/WheelMover.h"

#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(WheelMover) {}

void WheelMover::start() {
    eng::Transform& root = *transform().root();
    wheels.setUp(root, root.gameObject().name());
}

void WheelMover::update() {
    wheels.follow(false);
}
