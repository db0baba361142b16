#pragma once
// The car's controls on the desktop: keys and gamepads, through the input layer's named actions, doing
// what the on-screen controls do. It sits on the player's car body before CarMover, so that what it
// asks reaches the car in the same frame step. With a race screen its lane, brake, flash and rocket
// relays are used (the brake counts as pressed, the flash asks the car ahead to make way); without one
// (the practice roads) the car and its race controller are called directly.
//
//   action       keys              gamepad                      effect
//   laneLeft     Left, A, 1        d-pad left, left stick left   one lane left per press
//   laneRight    Right, D, 2       d-pad right, stick right      one lane right per press
//   lane3/lane4  3 / 4                                           straight to the third / fourth lane
//   brake        Down, S, Q        right or left trigger, B      brakes while held
//   flash        Space             A                             headlight flash while held
//   rocket       R                 X                             fires a rocket
//   horn         H                 Y                             the horn while held
//   pause        P                 Start                         the pause menu, and back to the race
//
// Escape (the back key), F3 (the frame rate), F9 (the screenshot) and F11 (full screen) keep their own
// jobs and are no action's.
//
// Driving inputs act unless the world is frozen (paused) or the car crashed; letting go always acts. Letting
// go of the brake keeps an on-screen brake that is still held, and an on-screen brake let go while a
// key holds the brake does not release it: the key's brake is put back before the car reads it.
#include <vector>

#include "engine/input/ActionMap.h"
#include "engine/scene/Component.h"

class CarControls;
class CarMover;
class SoundManager;
namespace eng {
class UIButton;
}

class DesktopControls : public eng::Component {
public:
    struct Actions {
        eng::ActionId laneLeft, laneRight, lane3, lane4, brake, flash, rocket, horn, pause;
    };
    // Defines the game's actions with their default keys and controls (again is harmless) and returns
    // their ids.
    static Actions defineActions(eng::ActionMap& map);

    // Found at set-up ------------------------------------------------------------------------------------
    eng::Handle<CarMover> carMover;           // on this object
    eng::Handle<CarControls> hudManager;      // "HUDManager", when the scene has a race screen
    eng::Handle<CarControls> hudManagerNoUI;  // "HUDManagerNoUI", on the practice roads
    eng::Handle<SoundManager> soundManager;   // "SoundManager", for the horn

    // What the desktop holds now.
    bool brakeHeld = false, flashHeld = false, hornHeld = false;

    void awake() override;
    void start() override;
    void update() override;

private:
    bool driving() const;
    bool canPause(const CarControls& hud) const;
    bool onScreenBrakeHeld() const;
    void relayBrake(bool pressed);
    void steer(CarMover& car);

    Actions actions_{};
    std::vector<eng::Handle<eng::UIButton>> brakeButtons_;  // the on-screen brakes, found at start
};
