/*
 * Asks the race screen looked up at creation for its share screen on each click.
 */
#include "race/controls/ShareButton.h"

#include "engine/scene/TypeRegistry.h"
#include "race/controls/CarControls.h"

ENG_COMPONENT(ShareButton) {}

void ShareButton::awake() {
    osdManager = &CarControls::find(*this);
}

void ShareButton::onClick() {
    if (CarControls* hud = osdManager.get()) hud->shareScreenPressed();
}
