#include "race/controls/LeftButton.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UIEvents.h"
#include "race/controls/CarControls.h"

ENG_COMPONENT(LeftButton) {
    t.field("rightButton", &LeftButton::rightButton);
    t.field("relayRelease", &LeftButton::relayRelease);
    t.state("overRight", &LeftButton::overRight);
    t.state("overThis", &LeftButton::overThis);
}

void LeftButton::awake() {
    hudManager = &CarControls::find(*this);
}

void LeftButton::onPress(bool down) {
    // Whether the finger rests on this button: a touch that wiggles on it is not a second press.
    overThis = down;
    CarControls* hud = hudManager.get();
    if (hud && (down || relayRelease)) hud->leftPressed(down);
    if (!down && overRight) {
        overRight = false;
        // The right button gets the release too, so it lets go of its pressed look as well.
        if (eng::GameObject* right = rightButton.get()) eng::ui::sendPress(*right, false);
    }
}

void LeftButton::onDrag(eng::GameObject* under) {
    CarControls::drag(gameObject(), rightButton.get(), under, overRight, overThis);
}
