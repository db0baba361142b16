/*
 * Finds the race screen's controls for an on-screen button and turns a finger sliding between two
 * lane buttons into presses and releases. The two flags carry the state from one drag call to the
 * next, so a resting finger does not repeat its press.
 */
#include "car/CarControls.h"

#include <fmt/format.h>

#include "engine/scene/LoadContext.h"
#include "engine/scene/World.h"
#include "engine/ui/UIEvents.h"

CarControls& CarControls::find(eng::Component& control) {
    eng::World& w = control.world();
    // A "HUDManager" without a CarControls component ends in the same error as a missing object.
    if (eng::GameObject* o = w.find("HUDManager"))
        if (CarControls* controls = o->getComponent<CarControls>()) return *controls;
    throw eng::LoadError(
        fmt::format("scene \"{}\": the control \"{}\" needs an object \"HUDManager\" with the race "
                    "screen",
                    w.sceneName(), control.gameObject().name()));
}

void CarControls::drag(eng::GameObject& self, eng::GameObject* other, eng::GameObject* under, bool& overOther,
                       bool& overThis) {
    // Handles: a press may end the scene (nothing here does, but the handlers are the game's).
    const eng::Handle<eng::GameObject> selfHandle = &self;
    const eng::Handle<eng::GameObject> otherHandle = other;
    auto press = [](const eng::Handle<eng::GameObject>& h, bool down) {
        if (eng::GameObject* o = h.get()) eng::ui::sendPress(*o, down);
    };
    if (under == &self) {
        if (!overThis) {
            press(selfHandle, true);
            press(otherHandle, false);
        }
        overOther = false;
        overThis = true;
    } else if (other && under == other) {
        if (overOther) return;
        press(otherHandle, true);
        press(selfHandle, false);
        overOther = true;
        overThis = false;
    } else {
        // Off both buttons, or with `other` and `under` both null, each call releases both;
        // clearing the flags lets a return to either button press again.
        press(otherHandle, false);
        press(selfHandle, false);
        overOther = overThis = false;
    }
}
