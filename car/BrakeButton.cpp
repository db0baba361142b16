/*
 * Passes press and release to the CarControls found in awake, and drops them when the handle is
 * empty.
 */
#include "car/BrakeButton.h"

#include "car/CarControls.h"
#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(BrakeButton) {}

void BrakeButton::awake() {
    hudManager = &CarControls::find(*this);
}

void BrakeButton::onPress(bool down) {
    if (CarControls* hud = hudManager.get()) hud->brakePressed(down);
}
