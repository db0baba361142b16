/*
 * Passes each press and release of its button to the race screen looked up at creation.
 */
#include "race/controls/GasButton.h"

#include "engine/scene/TypeRegistry.h"
#include "race/controls/CarControls.h"

ENG_COMPONENT(GasButton) {}

void GasButton::awake() {
    hudManager = &CarControls::find(*this);
}

void GasButton::onPress(bool down) {
    if (CarControls* hud = hudManager.get()) hud->gasPressed(down);
}
