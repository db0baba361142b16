#pragma once
// Sizes the steering controls for the phone's screen, once when the race starts: the steering wheel
// 50 screen pixels from the left edge and scaled by the device's density, the two panels of digital
// buttons scaled by the same factor kept within 0.75..1.3. One object named "SteeringController".
#include "engine/scene/Component.h"

class SteeringController : public eng::Component {
public:
    static constexpr float UI_HEIGHT = 768;  // UI units from the bottom to the top of the screen

    float u = 1;                // UI units per screen pixel
    float screenWidthDiff = 0;  // half the UI width, UI units
    float myMagicScaler = 1;    // device scale factor
    float scale = 1;            // wheel scale: myMagicScaler x u
    float panelScale = 1;       // the same, clamped to 0.75..1.3, for the button panels

    eng::Handle<eng::GameObject> button_brake, button_gas;  // "Button_BRAKE", "Button_GAS"
    eng::Handle<eng::GameObject> panel_right_digital_buttons, panel_left_digital_buttons;
    eng::Handle<eng::GameObject> steeringObj;  // "Sprite_Wheel"

    // Steps 1 to 3 for a screen of this size in pixels and density (0: unknown).
    void computeScales(int screenWidth, int screenHeight, float dpi);
    static float magicScalerFor(int screenHeight, float dpi);

    void awake() override;  // the factors for the screen, the objects found
    void start() override;  // applied once
};
