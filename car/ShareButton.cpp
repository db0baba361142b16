/*
 * Turns a click into a share request to the race screen found on creation, if it still exists.
 */
#include "car/ShareButton.h"

#include "car/CarControls.h"
#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(ShareButton) {}

void ShareButton::awake() {
    osdManager = &CarControls::find(*this);
}

void ShareButton::onClick() {
    if (CarControls* hud = osdManager.get()) hud->shareScreenPressed();
}
