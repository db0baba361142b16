#pragma once
// What the on-screen controls and the desktop's keys drive. The race screen ("HUDManager") answers: it
// relays the controls to the player's car (lanes, pedals, the headlight flash, the rocket), pauses and
// shares the screen; the practice roads' reduced controller ("HUDManagerNoUI") answers with the car
// alone. The controls know only this, so the car's folder never reaches up into the race screen's.
#include <string_view>

#include "engine/scene/Component.h"

class CarControls : public eng::Component {
public:
    virtual void leftPressed(bool pressed) = 0;   // one lane left, whatever `pressed` is
    virtual void rightPressed(bool pressed) = 0;  // one lane right
    virtual void gasPressed(bool pressed) = 0;
    virtual void brakePressed(bool pressed) = 0;
    virtual void selektorPressed(bool pressed) = 0;  // the headlight flash, held while pressed
    virtual void sirenPressed() = 0;                 // a rocket
    virtual void shareScreenPressed() = 0;
    virtual void pausePressed() = 0;      // the pause button: the pause menu, or back to the race
    virtual bool dialogOpen() const = 0;  // a dialog is up that the back key closes

    // The controls of the "HUDManager" object, for a control: found once, when the control is created;
    // a scene without them is a LoadError naming the control.
    static CarControls& find(eng::Component& control);

    // A drag of the touch that started on `self`, now over `under`: presses go to whichever lane button
    // the finger is on and releases to the one it left. `overOther` and `overThis` are the button's flags.
    static void drag(eng::GameObject& self, eng::GameObject* other, eng::GameObject* under, bool& overOther,
                     bool& overThis);
};
