#pragma once
// Keys, touches and the back key, as the game reads them during a frame. Events from SDL and from the
// headless input script are queued and applied in the frame's input phase, so both drive the same paths.
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Keys the game and the runner use; names are those of the input script ("A", "1", "Space", "Escape").
enum class Key : uint8_t {
    None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Return, Escape, Backspace, Tab, Left, Right, Up, Down, LeftShift, RightShift, LeftCtrl, RightCtrl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
Key keyFromName(std::string_view name);  // Key::None when unknown
std::string_view keyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    glm::vec2 position{0};  // screen pixels, origin bottom left, y up
    glm::vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Type { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, Back, AppPause, AppResume, Widget } type;
    Key key = Key::None;
    int touchId = 0;
    glm::vec2 position{0};  // screen pixels, origin top left (as SDL and the script give them)
    // Widget events of the script: the widget's object name and "press", "release" or "click".
    std::string widget;
    std::string action;
};

class Input {
public:
    // Queue an event; it takes effect in the next input phase.
    void push(InputEvent event) { queue_.push_back(std::move(event)); }

    bool getKey(Key k) const { return held_[static_cast<size_t>(k)]; }
    bool getKeyDown(Key k) const { return down_[static_cast<size_t>(k)]; }
    bool getKeyUp(Key k) const { return up_[static_cast<size_t>(k)]; }
    bool backPressed() const { return back_; }  // Escape or the Android back key, this frame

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

    // What the game reads between frames (keys held, touches, the screen), for a replay to start from.
    struct State {
        std::array<bool, static_cast<size_t>(Key::Count)> held{}, down{}, up{};
        std::vector<Touch> touches;
        bool back = false;
        int width = 1280, height = 720;
        float dpi = 0;
    };
    State state() const { return {held_, down_, up_, touches_, back_, width_, height_, dpi_}; }
    void restore(const State& s);

private:
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> applying_;
    std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{};
    std::vector<Touch> touches_;
    bool back_ = false;
    bool hadEvents_ = false;
    int width_ = 1280, height_ = 720;
    float dpi_ = 0;
    TouchHandler onTouch_;
    WidgetHandler onWidget_;
    PauseHandler onPause_;
};

}  // namespace eng
