/*
 * Hands both the touch down and the release to the race screen found on creation; without a screen
 * the touch is dropped.
 */
#include "car/SelektorButton.h"

#include "engine/scene/TypeRegistry.h"
#include "race/ControlRelay.h"
#include "race/HUDManager.h"

ENG_COMPONENT(SelektorButton) {}

void SelektorButton::awake() {
    hudManager = &control_relay::findHud(*this);
}

void SelektorButton::onPress(bool down) {
    if (HUDManager* hud = hudManager.get()) hud->selektorPressed(down);
}
