#pragma once
// Gamepads through SDL's game controller API: pads plugged in before or during the run are opened,
// their buttons, sticks and triggers become the input layer's gamepad events, and an unplugged pad is
// closed and reported (the input layer then lets go of what it held and pauses the game if it was in
// use). Joysticks SDL does not know as game controllers are named once in the log and left alone.
#include <string>
#include <vector>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace eng {

class Input;

class SdlGamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's game controller subsystem; false (logged) when it cannot, and the game goes on
    // without pads. SDL then announces the pads already plugged in as new ones.
    bool open();
    void close();
    bool isOpen() const { return open_; }

    // Turns a gamepad event into input events; false for events that are not about gamepads.
    bool handle(const SDL_Event& event, Input& input);
    size_t connected() const { return pads_.size(); }

private:
    struct Pad {
        int device;  // SDL's instance id of the joystick
        SDL_GameController* controller;
        std::string name;
    };
    bool open_ = false;
    std::vector<Pad> pads_;
};

}  // namespace eng
