#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>

namespace eng {
namespace {
constexpr std::string_view kKeyNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Space", "Return", "Escape",
    "Backspace", "Tab", "Left", "Right", "Up", "Down", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "F1", "F2",
    "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
}  // namespace

Key keyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (equalNoCase(kKeyNames[i], name)) return static_cast<Key>(i);
    return Key::None;
}

std::string_view keyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

void Input::clear() {
    queue_.clear();
    held_.fill(false);
    down_.fill(false);
    up_.fill(false);
    touches_.clear();
    back_ = false;
}

void Input::restore(const State& s) {
    held_ = s.held;
    down_ = s.down;
    up_ = s.up;
    touches_ = s.touches;
    back_ = s.back;
    setScreen(s.width, s.height, s.dpi);
}

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    back_ = false;
    // Touches that ended last frame are gone; the rest stand still until an event moves them.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0);
    }
    // Handlers may queue more events (or the script may): those wait for the next frame.
    std::swap(applying_, queue_);
    hadEvents_ = !applying_.empty();
    for (const InputEvent& e : applying_) {
        const glm::vec2 pos(e.position.x, static_cast<float>(height_) - e.position.y);
        switch (e.type) {
            case InputEvent::Type::KeyDown: {
                auto k = static_cast<size_t>(e.key);
                if (!held_[k]) down_[k] = true;
                held_[k] = true;
                if (e.key == Key::Escape) back_ = true;
                break;
            }
            case InputEvent::Type::KeyUp: {
                auto k = static_cast<size_t>(e.key);
                if (held_[k]) up_[k] = true;
                held_[k] = false;
                break;
            }
            case InputEvent::Type::Back: back_ = true; break;
            case InputEvent::Type::TouchDown: {
                Touch t;
                t.id = e.touchId;
                t.position = pos;
                t.phase = TouchPhase::Began;
                std::erase_if(touches_, [&](const Touch& o) { return o.id == e.touchId; });
                touches_.push_back(t);
                if (onTouch_) onTouch_(t);
                break;
            }
            case InputEvent::Type::TouchMove:
            case InputEvent::Type::TouchUp: {
                auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& o) { return o.id == e.touchId; });
                if (it == touches_.end()) break;  // a move or release without a press is dropped
                it->deltaPosition = pos - it->position;
                it->position = pos;
                bool up = e.type == InputEvent::Type::TouchUp;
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
        }
    }
    applying_.clear();
}

}  // namespace eng
