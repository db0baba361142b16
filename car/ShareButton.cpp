#include "car/ShareButton.h"

#include "engine/scene/TypeRegistry.h"
#include "race/ControlRelay.h"
#include "race/HUDManager.h"

ENG_COMPONENT(ShareButton) {}

void ShareButton::awake() {
    osdManager = &control_relay::findHud(*this);
}

void ShareButton::onClick() {
    if (HUDManager* hud = osdManager.get()) hud->shareScreenPressed();
}
