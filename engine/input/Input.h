#pragma once
// Keys, touches, gamepads and the back key, as the game reads them during a frame, and the game's named
// actions over them. Events from SDL and from the headless input script are queued and applied in the
// frame's input phase, so both drive the same paths.
//
// Gamepads are told apart by a device number. Each holds its own buttons; what the game reads is the
// union (a control is held while any pad holds it), so devices never undo each other's presses. A pad
// that gave input and is then unplugged pauses the application and resumes it at once, as a phone does
// when it loses and regains the focus: a race ends up in its pause menu.
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/ActionMap.h"
#include "engine/input/InputCodes.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    glm::vec2 position{0};  // screen pixels, origin bottom left, y up
    glm::vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        TouchDown,
        TouchMove,
        TouchUp,
        Back,
        AppPause,
        AppResume,
        Widget,
        PadAdded,
        PadRemoved,
        PadDown,
        PadUp,
        PadAxisMoved
    } type;
    Key key = Key::None;
    int touchId = 0;
    glm::vec2 position{0};  // screen pixels, origin top left (as SDL and the script give them)
    // Widget events of the script: the widget's object name and "press", "release" or "click".
    std::string widget;
    std::string action;
    // Gamepad events: the device, the control (PadDown, PadUp) or the axis and its value (PadAxisMoved:
    // sticks -1..1, triggers 0..1; they hold the stick sides and triggers as PadControl describes).
    int device = 0;
    PadControl pad = PadControl::None;
    PadAxis axis = PadAxis::LeftX;
    float value = 0;
};

class Input {
public:
    // Queue an event; it takes effect in the next input phase.
    void push(InputEvent event) { queue_.push_back(std::move(event)); }

    bool getKey(Key k) const { return held_[static_cast<size_t>(k)]; }
    bool getKeyDown(Key k) const { return down_[static_cast<size_t>(k)]; }
    bool getKeyUp(Key k) const { return up_[static_cast<size_t>(k)]; }
    bool backPressed() const { return back_; }  // Escape or the Android back key, this frame
    // A screen over the game that answered the back key takes it, so nothing below sees it this frame.
    void consumeBack() { back_ = false; }

    // Gamepads: any connected pad holds the control / pressed or released it this frame.
    bool padHeld(PadControl c) const { return padHeld_[static_cast<size_t>(c)]; }
    bool padDown(PadControl c) const { return padDown_[static_cast<size_t>(c)]; }
    bool padUp(PadControl c) const { return padUp_[static_cast<size_t>(c)]; }
    size_t padCount() const { return pads_.size(); }

    // The device of the latest key, touch or pad press (hints name its controls); the keyboard at start.
    InputDevice lastDevice() const { return lastDevice_; }

    // The game's actions over keys and pad controls, updated at the end of each input phase.
    ActionMap& actions() { return actions_; }
    const ActionMap& actions() const { return actions_; }

    size_t touchCount() const { return touches_.size(); }
    const Touch& touch(size_t i) const { return touches_[i]; }
    const std::vector<Touch>& touches() const { return touches_; }

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    float dpi() const { return dpi_; }  // 0 when unknown
    void setScreen(int width, int height, float dpi) {
        width_ = width;
        height_ = height;
        dpi_ = dpi;
    }

    // Called by the world's input phase. Touch and widget events go to the handlers (the UI) as well.
    using TouchHandler = std::function<void(const Touch&)>;
    using WidgetHandler = std::function<void(const std::string& widget, const std::string& action)>;
    using PauseHandler = std::function<void(bool paused)>;
    void setTouchHandler(TouchHandler h) { onTouch_ = std::move(h); }
    void setWidgetHandler(WidgetHandler h) { onWidget_ = std::move(h); }
    void setPauseHandler(PauseHandler h) { onPause_ = std::move(h); }
    void beginFrame();  // applies the queue: key edges, touch phases, back key
    void clear();

    // The events queued for the next input phase (a replay records them), and a way to drop them (a
    // replay being shown ignores the player's own input).
    const std::vector<InputEvent>& queued() const { return queue_; }
    // The last input phase applied an event, or a touch is down: the player is doing something.
    bool active() const { return hadEvents_ || !touches_.empty(); }
    void dropQueued() { queue_.clear(); }

    static constexpr size_t kPadControls = static_cast<size_t>(PadControl::Count);
    struct Pad {  // one connected gamepad
        int device = 0;
        bool used = false;  // gave input since it was connected
        std::array<bool, kPadControls> held{};
        std::array<float, static_cast<size_t>(PadAxis::Count)> axes{};
    };
    // What the game reads between frames (keys, touches, gamepads, the screen), for a replay to start
    // from. The actions' bindings and state are the action map's (ActionMap::saved).
    struct State {
        std::array<bool, static_cast<size_t>(Key::Count)> held{}, down{}, up{};
        std::vector<Touch> touches;
        bool back = false;
        std::vector<Pad> pads;
        std::array<bool, kPadControls> padHeld{}, padDown{}, padUp{};
        InputDevice lastDevice = InputDevice::Keyboard;
        int width = 1280, height = 720;
        float dpi = 0;
    };
    State state() const;
    void restore(const State& s);

private:
    Pad* findPad(int device);
    Pad& padFor(int device);  // a pad that sends before it was announced is added
    void setPadControl(Pad& pad, PadControl c, bool held);
    void moveAxis(Pad& pad, PadAxis axis, float value);
    void removePad(int device);

    std::vector<InputEvent> queue_;
    std::vector<InputEvent> applying_;
    std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{};
    std::vector<Touch> touches_;
    bool back_ = false;
    bool hadEvents_ = false;
    std::vector<Pad> pads_;
    std::array<bool, kPadControls> padHeld_{}, padDown_{}, padUp_{};
    InputDevice lastDevice_ = InputDevice::Keyboard;
    ActionMap actions_;
    int width_ = 1280, height_ = 720;
    float dpi_ = 0;
    TouchHandler onTouch_;
    WidgetHandler onWidget_;
    PauseHandler onPause_;
};

}  // namespace eng
