#pragma once
// Takes the game's window into immersive mode when its object is created. On a phone that hides the
// system bars (they come back on a swipe and hide again); the desktop's nearest equivalent hides the
// mouse pointer while it rests over the game and brings it back as soon as it moves (engine/platform
// Device::setImmersive). Full screen stays the player's own choice.
#include "engine/scene/Component.h"

// The immersive-mode plugin's entry point.
class ImmersiveMode {
public:
    static void AddCurrentActivity();
};

class ImmersiveModeInitializer : public eng::Component {
public:
    void awake() override;
};
