#pragma once
// The comfort rows of the options screens (the menu's options dialog and the race's options screen):
// camera shake (full, reduced, off: a button that steps through them, with the setting as its label),
// and switches for the colour-safe race screen, larger race-screen text and the battery saver. Each
// change is stored and takes effect at once (frontend/ComfortSettings.h).
//
// The controls are found inside the panel by their object names ("Label_Shake_Value",
// "Toggle_Colour_Safe", "Toggle_Large_Text", "Toggle_Battery_Saver") unless the scene sets them.
#include "engine/scene/Component.h"

namespace eng {
class UILabel;
class UIToggle;
}  // namespace eng

class ComfortOptionsPanel : public eng::Component {
public:
    eng::Handle<eng::UILabel> shakeValue;
    eng::Handle<eng::UIToggle> colourSafeToggle, largeTextToggle, batterySaverToggle;

    void awake() override;
    void onEnable() override;

    void CameraShakePressed();
    void ColourSafeToggleChanged();
    void LargeTextToggleChanged();
    void BatterySaverToggleChanged();

private:
    void show();
};
