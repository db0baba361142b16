#pragma once
// A timed input script for headless runs, tests and bug reports. One event a line, at unscaled seconds:
//
//   # comment
//   0.5  key down 1          key down|up|tap KEY   (names: A..Z, 0..9, Space, Return, Escape, Left, ...)
//   1.0  touch down 0 200 600   touch down|move|up ID X Y   (screen pixels, origin top left)
//   1.0  tap 640 360         a touch pressed and released at once
//   2.0  press BrakeButton   press|release|click WIDGET  (UI widget by object name)
//   2.5  pad down B          pad down|up|tap CONTROL [DEVICE]   (names: A, B, DpadLeft, RightTrigger, ...)
//   2.6  pad axis LeftX -0.8 pad axis AXIS VALUE [DEVICE]   (LeftX, LeftY, RightX, RightY, LeftTrigger, ...)
//   2.7  pad unplug          pad plug|unplug [DEVICE]   (gamepad 0 unless a number is given)
//   3.0  back                the back key
//   4.0  pause               the application paused by the system; "resume" brings it back
//   9.0  quit
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace eng {

struct ScriptedEvent {
    double time = 0;
    InputEvent event;
    bool quit = false;
};

class InputScript {
public:
    // Parses the text; on a bad line returns nullopt and sets error to "LINE: what".
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::string& file, std::string& error);

    // Queues every event due by `now` into input; returns true when a quit event came due.
    bool deliver(double now, Input& input);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<ScriptedEvent>& events() const { return events_; }

private:
    std::vector<ScriptedEvent> events_;
    size_t next_ = 0;
};

}  // namespace eng
