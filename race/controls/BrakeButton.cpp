/*
 * Forwards its button's presses and releases to the CarControls it looks up in awake().
 */
#include "race/controls/BrakeButton.h"

#include "engine/scene/TypeRegistry.h"
#include "race/controls/CarControls.h"

ENG_COMPONENT(BrakeButton) {}

void BrakeButton::awake() {
    hudManager = &CarControls::find(*this);
}

void BrakeButton::onPress(bool down) {
    if (CarControls* hud = hudManager.get()) hud->brakePressed(down);
}
