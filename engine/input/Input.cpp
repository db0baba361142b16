/*
 * Turns queued input events into the state the game reads during one frame. beginFrame() first
 * drops last frame's edges and finished touches, then applies the queue in order, calling the
 * handlers as it goes, and updates the named actions last. Gamepads go through one more layer:
 * each pad keeps its own controls, and setPadControl() folds them into the union that the game
 * reads. Stick and trigger movement is turned into the same button-like controls, so edges come
 * from one place.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {

// A stick or trigger holds its side past this much of its travel, and lets go back inside the second:
// a flick is one press, and a stick resting near the line does not flutter.
constexpr float kAxisPress = 0.5f;
constexpr float kAxisRelease = 0.35f;

struct AxisSides {
    PadControl negative, positive;  // None: the axis has one side (triggers)
};
// Vertical axes grow downwards, so the negative side of a stick's Y is Up.
AxisSides sidesOf(PadAxis axis) {
    switch (axis) {
        case PadAxis::LeftX:
            return {PadControl::LeftStickLeft, PadControl::LeftStickRight};
        case PadAxis::LeftY:
            return {PadControl::LeftStickUp, PadControl::LeftStickDown};
        case PadAxis::RightX:
            return {PadControl::RightStickLeft, PadControl::RightStickRight};
        case PadAxis::RightY:
            return {PadControl::RightStickUp, PadControl::RightStickDown};
        case PadAxis::LeftTrigger:
            return {PadControl::None, PadControl::LeftTrigger};
        case PadAxis::RightTrigger:
            return {PadControl::None, PadControl::RightTrigger};
        case PadAxis::Count:
            break;
    }
    return {PadControl::None, PadControl::None};
}

// Which threshold applies depends on the state before the move. A stick rising to 0.4 is not yet
// held, at 0.5 it is, back at 0.4 it still is, and at 0.35 it lets go.
bool sideHeld(bool wasHeld, float amount) {
    return wasHeld ? amount > kAxisRelease : amount >= kAxisPress;
}

}  // namespace

// Screen size and handlers stay as they are; only input state and waiting events go.
void Input::clear() {
    queue_.clear();
    held_.fill(false);
    down_.fill(false);
    up_.fill(false);
    touches_.clear();
    back_ = false;
    pads_.clear();
    padHeld_.fill(false);
    padDown_.fill(false);
    padUp_.fill(false);
    lastDevice_ = InputDevice::Keyboard;
    actions_.clearState();
}

Input::State Input::state() const {
    // Filled by position, so the order must match State's members. Several neighbours share a type
    // (held, down, up), and a swap would still compile.
    return {held_,    down_,  up_,         touches_, back_,   pads_, padHeld_,
            padDown_, padUp_, lastDevice_, width_,   height_, dpi_};
}

// Leaves the queue, the handlers and the actions alone; the actions are put back through
// ActionMap::restore().
void Input::restore(const State& s) {
    held_ = s.held;
    down_ = s.down;
    up_ = s.up;
    touches_ = s.touches;
    back_ = s.back;
    pads_ = s.pads;
    padHeld_ = s.padHeld;
    padDown_ = s.padDown;
    padUp_ = s.padUp;
    lastDevice_ = s.lastDevice;
    setScreen(s.width, s.height, s.dpi);
}

// Gamepads ----------------------------------------------------------------------------------------------

Input::Pad* Input::findPad(int device) {
    // The pointer leads into pads_, so adding or erasing a pad invalidates it.
    for (Pad& p : pads_)
        if (p.device == device) return &p;
    return nullptr;
}

Input::Pad& Input::padFor(int device) {
    if (Pad* p = findPad(device)) return *p;
    pads_.push_back(Pad{device});
    return pads_.back();
}

// One pad's control changes; the union over pads, and its edges, follow.
void Input::setPadControl(Pad& pad, PadControl c, bool held) {
    const auto i = static_cast<size_t>(c);
    // Repeats stop here, which matters because every axis movement reports its sides again,
    // changed or not. None and codes out of range are dropped too.
    if (c == PadControl::None || i >= kPadControls || pad.held[i] == held) return;
    pad.held[i] = held;
    if (held) {
        // Only a press marks the pad as used, so releasing everything in removePad() does not
        // count as input.
        pad.used = true;
        lastDevice_ = InputDevice::Gamepad;
    }
    // With two pads holding A, the first release leaves this true and gives no up edge; the second
    // makes it false and does.
    const bool any = std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.held[i]; });
    if (any && !padHeld_[i]) padDown_[i] = true;
    if (!any && padHeld_[i]) padUp_[i] = true;
    // Written after both edges, since they compare the new union with the old one.
    padHeld_[i] = any;
}

void Input::moveAxis(Pad& pad, PadAxis axis, float value) {
    const auto a = static_cast<size_t>(axis);
    if (a >= pad.axes.size()) return;
    // A value that is not finite counts as centred, which lets go of whatever the axis held.
    value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    pad.axes[a] = value;
    const AxisSides sides = sidesOf(axis);
    // Each side sees the value as its own positive travel: at -0.7 the negative side gets 0.7 and
    // is held, while the positive side gets -0.7 and lets go.
    if (sides.negative != PadControl::None)
        setPadControl(pad, sides.negative, sideHeld(pad.held[static_cast<size_t>(sides.negative)], -value));
    setPadControl(pad, sides.positive, sideHeld(pad.held[static_cast<size_t>(sides.positive)], value));
}

void Input::removePad(int device) {
    Pad* pad = findPad(device);
    if (!pad) return;
    // Let go of everything while the pad is still in the list, so that the union drops and up
    // edges appear. Erasing first would leave its controls held with no pad to release them.
    for (size_t i = 0; i < kPadControls; ++i) setPadControl(*pad, static_cast<PadControl>(i), false);
    // Copied now because the erase below invalidates the pointer.
    const bool used = pad->used;
    std::erase_if(pads_, [&](const Pad& p) { return p.device == device; });
    if (!used) return;
    logInfo("a gamepad in use was unplugged: the game pauses");
    if (onPause_) {
        onPause_(true);
        onPause_(false);
    }
}

// The frame ---------------------------------------------------------------------------------------------

void Input::beginFrame() {
    // Edges last exactly one input phase; held states carry over.
    down_.fill(false);
    up_.fill(false);
    padDown_.fill(false);
    padUp_.fill(false);
    back_ = false;
    // Touches that ended last frame are gone; the rest stand still until an event moves them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0);
    }
    // Handlers may queue more events (or the script may): those wait for the next frame.
    std::swap(applying_, queue_);
    // applying_ is emptied at the end of each phase, so the swap has left queue_ empty for new
    // events.
    hadEvents_ = !applying_.empty();
    for (const InputEvent& e : applying_) {
        // Events measure y from the top, touches from the bottom: at height 720, y 100 becomes
        // 620.
        const glm::vec2 pos(e.position.x, static_cast<float>(height_) - e.position.y);
        switch (e.type) {
            case InputEvent::Type::KeyDown: {
                auto k = static_cast<size_t>(e.key);
                // Key repeats arrive while the key is held and give no new edge. A press and
                // release within one frame leaves both edges set and the key not held.
                if (!held_[k]) down_[k] = true;
                held_[k] = true;
                lastDevice_ = InputDevice::Keyboard;
                if (e.key == Key::Escape) back_ = true;
                break;
            }
            case InputEvent::Type::KeyUp: {
                auto k = static_cast<size_t>(e.key);
                if (held_[k]) up_[k] = true;
                held_[k] = false;
                break;
            }
            case InputEvent::Type::Back:
                back_ = true;
                break;
            case InputEvent::Type::TouchDown: {
                Touch t;
                t.id = e.touchId;
                t.position = pos;
                t.phase = TouchPhase::Began;
                // A second press with the same id replaces the old touch, so ids stay unique in
                // the list.
                std::erase_if(touches_, [&](const Touch& o) { return o.id == e.touchId; });
                touches_.push_back(t);
                lastDevice_ = InputDevice::Touch;
                if (onTouch_) onTouch_(t);
                break;
            }
            case InputEvent::Type::TouchMove:
            case InputEvent::Type::TouchUp: {
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const Touch& o) { return o.id == e.touchId; });
                if (it == touches_.end()) break;  // a move or release without a press is dropped
                // Must come before position is overwritten, or the delta would be zero.
                it->deltaPosition = pos - it->position;
                it->position = pos;
                bool up = e.type == InputEvent::Type::TouchUp;
                // An ended touch stays readable for the rest of this frame; the next beginFrame()
                // removes it.
                it->phase = up ? TouchPhase::Ended : TouchPhase::Moved;
                if (onTouch_) onTouch_(*it);
                break;
            }
            case InputEvent::Type::AppPause:
            case InputEvent::Type::AppResume:
                if (onPause_) onPause_(e.type == InputEvent::Type::AppPause);
                break;
            case InputEvent::Type::Widget:
                if (onWidget_) onWidget_(e.widget, e.action);
                break;
            case InputEvent::Type::PadAdded:
                // Called for its side effect of adding the pad; one already listed keeps its
                // state.
                padFor(e.device);
                break;
            case InputEvent::Type::PadRemoved:
                removePad(e.device);
                break;
            case InputEvent::Type::PadDown:
            case InputEvent::Type::PadUp:
                setPadControl(padFor(e.device), e.pad, e.type == InputEvent::Type::PadDown);
                break;
            case InputEvent::Type::PadAxisMoved:
                moveAxis(padFor(e.device), e.axis, e.value);
                break;
        }
    }
    applying_.clear();
    // Comes after all events, so the actions see this frame's final held states and edges.
    actions_.update(*this);
}

}  // namespace eng
