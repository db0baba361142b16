#pragma once
// The left lane button. A touch down on it moves the car one lane left; a finger slid from it onto the
// right lane button moves the car right (and back again when it slides back). Sits next to a UIButton.
#include "engine/scene/Component.h"

class CarControls;

class LeftButton : public eng::Component {
public:
    eng::Handle<CarControls> hudManager;       // the race screen, found when created
    eng::Handle<eng::GameObject> rightButton;  // the right lane button (scene data)
    bool overRight = false;                    // the touch that started here is over the right button
    bool overThis = false;                     // ... over this one
    // Relay the touch going up too (each relay moves a lane); off, a tap moves one lane.
    bool relayRelease = false;

    void awake() override;
    void onPress(bool down) override;
    void onDrag(eng::GameObject* under) override;
};
