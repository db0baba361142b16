#pragma once
// The right lane button: the mirror image of LeftButton.
#include "engine/scene/Component.h"

class CarControls;

class RightButton : public eng::Component {
public:
    eng::Handle<CarControls> hudManager;
    eng::Handle<eng::GameObject> leftButton;  // the left lane button (scene data)
    bool overLeft = false;
    bool overThis = false;
    bool relayRelease = false;

    void awake() override;
    void onPress(bool down) override;
    void onDrag(eng::GameObject* under) override;
};
