/*
 * Passes each press and release to the race screen looked up on creation, or does nothing once
 * that screen is gone.
 */
#include "car/GasButton.h"

#include "car/CarControls.h"
#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(GasButton) {}

void GasButton::awake() {
    hudManager = &CarControls::find(*this);
}

void GasButton::onPress(bool down) {
    if (CarControls* hud = hudManager.get()) hud->gasPressed(down);
}
