#pragma once
// What the on-screen controls share: finding the race screen they report to, and the slide of a touch
// from one lane button onto the other, written once for both directions.
#include <string_view>

#include "engine/scene/Component.h"

class HUDManager;

namespace control_relay {

// The "HUDManager" object's component; throws LoadError naming the object when the scene has none.
HUDManager& findHud(eng::Component& control);

// A drag of the touch that started on `self`, now over `under`: presses go to whichever button the
// finger is on and releases to the one it left. `overOther` and `overThis` are the button's flags.
void drag(eng::GameObject& self, eng::GameObject* other, eng::GameObject* under, bool& overOther,
          bool& overThis);

}  // namespace control_relay
