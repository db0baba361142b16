/*
 * Hands both the press and the release to the race screen, so the flash can follow the finger.
 */
#include "race/controls/SelektorButton.h"

#include "engine/scene/TypeRegistry.h"
#include "race/controls/CarControls.h"

ENG_COMPONENT(SelektorButton) {}

void SelektorButton::awake() {
    hudManager = &CarControls::find(*this);
}

void SelektorButton::onPress(bool down) {
    if (CarControls* hud = hudManager.get()) hud->selektorPressed(down);
}
