#include "race/controls/BrakeButton.h"

#include "race/controls/CarControls.h"
#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(BrakeButton) {}

void BrakeButton::awake() {
    hudManager = &CarControls::find(*this);
}

void BrakeButton::onPress(bool down) {
    if (CarControls* hud = hudManager.get()) hud->brakePressed(down);
}
