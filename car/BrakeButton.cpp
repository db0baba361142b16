#include "car/BrakeButton.h"

#include "engine/scene/TypeRegistry.h"
#include "race/ControlRelay.h"
#include "race/HUDManager.h"

ENG_COMPONENT(BrakeButton) {}

void BrakeButton::awake() {
    hudManager = &control_relay::findHud(*this);
}

void BrakeButton::onPress(bool down) {
    if (HUDManager* hud = hudManager.get()) hud->brakePressed(down);
}
