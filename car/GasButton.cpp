#include "car/GasButton.h"

#include "engine/scene/TypeRegistry.h"
#include "race/ControlRelay.h"
#include "race/HUDManager.h"

ENG_COMPONENT(GasButton) {}

void GasButton::awake() {
    hudManager = &control_relay::findHud(*this);
}

void GasButton::onPress(bool down) {
    if (HUDManager* hud = hudManager.get()) hud->gasPressed(down);
}
