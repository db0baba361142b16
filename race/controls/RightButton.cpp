/*
 * Relays presses of the right lane button to the race screen and leaves sliding between the two
 * lane buttons to CarControls::drag.
 */
#include "race/controls/RightButton.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UIEvents.h"
#include "race/controls/CarControls.h"

ENG_COMPONENT(RightButton) {
    t.field("leftButton", &RightButton::leftButton);
    t.field("relayRelease", &RightButton::relayRelease);
    t.state("overLeft", &RightButton::overLeft);
    t.state("overThis", &RightButton::overThis);
}

void RightButton::awake() {
    hudManager = &CarControls::find(*this);
}

void RightButton::onPress(bool down) {
    overThis = down;
    CarControls* hud = hudManager.get();
    if (hud && (down || relayRelease)) hud->rightPressed(down);
    if (!down && overLeft) {
        // Cleared before the release is sent on: LeftButton may send a release back here, and a
        // flag still set would bounce it between the two.
        overLeft = false;
        if (eng::GameObject* left = leftButton.get()) eng::ui::sendPress(*left, false);
    }
}

void RightButton::onDrag(eng::GameObject* under) {
    CarControls::drag(gameObject(), leftButton.get(), under, overLeft, overThis);
}
