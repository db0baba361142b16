/*
 * Reads a text script of timed input events and plays it into an Input. load reads the file and
 * passes its text to parse, which turns a line into one event, or two for a tap, and returns the
 * whole script or an error naming the line. parse ends by sorting the events by time, and deliver
 * relies on that: it moves next_ forward over the events that are due and stops at the first that
 * is not. Quit is no input event, so deliver reports it as its result.
 */
#include "engine/app/InputScript.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

#include "engine/base/BoundedFile.h"

namespace eng {
namespace {

// A script for a soak run of ten hours with an event every frame stays far below this.
constexpr size_t kMaxScriptBytes = 64u << 20;
// Touch positions are screen pixels; anything further out than this is a typing error.
constexpr double kMaxTouchCoordinate = 1e6;

// Names are matched exactly, case included. A new axis also has to be added to the error text in
// parse that lists them.
constexpr std::pair<std::string_view, PadAxis> kAxisNames[] = {{"LeftX", PadAxis::LeftX},
                                                               {"LeftY", PadAxis::LeftY},
                                                               {"RightX", PadAxis::RightX},
                                                               {"RightY", PadAxis::RightY},
                                                               {"LeftTrigger", PadAxis::LeftTrigger},
                                                               {"RightTrigger", PadAxis::RightTrigger}};

// strtod stops at the first character it cannot use, so end must have reached the end of the text:
// "1.5s" stops at the s and fails. It also reads "inf" and "nan", which isfinite refuses. out is
// written even when the result is false.
bool toNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so that errors give the line as an
        // editor shows it.
        ++lineNo;
        // Cuts from the # to the end of the line, so a comment may follow an event, but no name in
        // a script can contain a #.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        ScriptedEvent ev;
        // Times need not rise from line to line, as the sort at the end puts the events in order.
        if (!toNumber(w[0], ev.time) || ev.time < 0)
            return fail("expected a time in seconds first, got \"" + w[0] + "\"");
        if (w.size() < 2) return fail("expected an event after the time");
        const std::string& kind = w[1];
        auto& e = ev.event;
        if (kind == "key") {
            if (w.size() != 4) return fail("expected: key down|up|tap KEY");
            e.key = keyFromName(w[3]);
            if (e.key == Key::None) return fail("unknown key \"" + w[3] + "\"");
            if (w[2] == "down" || w[2] == "tap")
                e.type = InputEvent::Type::KeyDown;
            else if (w[2] == "up")
                e.type = InputEvent::Type::KeyUp;
            else
                return fail("expected key down, up or tap");
            script.events_.push_back(ev);
            // A tap is stored as two events with the same time, the down first; the changed copy
            // of ev keeps the key.
            if (w[2] == "tap") {
                ev.event.type = InputEvent::Type::KeyUp;
                script.events_.push_back(ev);
            }
            continue;
        }
        if (kind == "touch" || kind == "tap") {
            bool tap = kind == "tap";
            // base is the index of X. In "1 tap 300 400" it is 2; in "1 touch down 0 300 400" it
            // is 4, behind the verb and the id. Y follows X and ends the line, so both forms must
            // have base + 2 words.
            size_t base = tap ? 2 : 4;
            if (w.size() != base + 2)
                return fail(tap ? "expected: tap X Y" : "expected: touch down|move|up ID X Y");
            double id = 0, x, y;
            // Checked as a double before the cast below, because converting a value outside int's
            // range is undefined. The floor test refuses 1.5. A tap has no id word and skips this.
            if (!tap && (!toNumber(w[3], id) || id < 0 || id > INT_MAX || id != std::floor(id)))
                return fail("bad touch id \"" + w[3] + "\" (a whole number from 0 to " +
                            std::to_string(INT_MAX) + ")");
            if (!toNumber(w[base], x) || !toNumber(w[base + 1], y) || std::abs(x) > kMaxTouchCoordinate ||
                std::abs(y) > kMaxTouchCoordinate)
                return fail("bad touch position \"" + w[base] + " " + w[base + 1] + "\"");
            e.touchId = static_cast<int>(id);
            e.position = {static_cast<float>(x), static_cast<float>(y)};
            if (tap) {
                // Taps share the fixed id 99, so a touch line that holds a finger under 99 would
                // share it with them.
                e.touchId = 99;
                e.type = InputEvent::Type::TouchDown;
                script.events_.push_back(ev);
                ev.event.type = InputEvent::Type::TouchUp;
                script.events_.push_back(ev);
                continue;
            }
            if (w[2] == "down")
                e.type = InputEvent::Type::TouchDown;
            else if (w[2] == "move")
                e.type = InputEvent::Type::TouchMove;
            else if (w[2] == "up")
                e.type = InputEvent::Type::TouchUp;
            else
                return fail("expected touch down, move or up");
            script.events_.push_back(ev);
            continue;
        }
        if (kind == "pad") {
            // pad down|up|tap CONTROL [DEVICE], pad axis AXIS VALUE [DEVICE], pad plug|unplug [DEVICE]
            const std::string verb = w.size() > 2 ? w[2] : "";
            // args is the word count without the optional device: "3 pad axis LeftX 0.5" has 5
            // words, and a sixth, w[5], would be the device. A line with no verb counts as the
            // 4-word form and is refused for its length, so w[3] is safe to read in the branches
            // that use it.
            const size_t args = verb == "axis" ? 5 : verb == "plug" || verb == "unplug" ? 3 : 4;
            if (w.size() != args && w.size() != args + 1)
                return fail(
                    "expected: pad down|up|tap CONTROL [DEVICE], pad axis AXIS VALUE [DEVICE] or pad "
                    "plug|unplug [DEVICE]");
            // Without a device word the event goes to gamepad 0.
            double device = 0;
            if (w.size() == args + 1 &&
                (!toNumber(w[args], device) || device < 0 || device != std::floor(device) || device > 1e6))
                return fail("bad gamepad number \"" + w[args] + "\"");
            e.device = static_cast<int>(device);
            if (verb == "plug" || verb == "unplug") {
                e.type = verb == "plug" ? InputEvent::Type::PadAdded : InputEvent::Type::PadRemoved;
            } else if (verb == "axis") {
                // Stays null when no name matches. The loop binds by reference, so the address is
                // that of the table's entry and still holds after the loop.
                const PadAxis* axis = nullptr;
                for (const auto& [name, value] : kAxisNames)
                    if (w[3] == name) axis = &value;
                double v;
                if (!axis)
                    return fail("unknown gamepad axis \"" + w[3] +
                                "\" (LeftX, LeftY, RightX, RightY, "
                                "LeftTrigger, RightTrigger)");
                if (!toNumber(w[4], v) || v < -1 || v > 1) return fail("expected an axis value from -1 to 1");
                e.type = InputEvent::Type::PadAxisMoved;
                e.axis = *axis;
                e.value = static_cast<float>(v);
            } else {
                // The control is looked up before the verb is checked, so a line with both wrong
                // is told of the control.
                e.pad = padControlFromName(w[3]);
                if (e.pad == PadControl::None) return fail("unknown gamepad control \"" + w[3] + "\"");
                if (verb == "down" || verb == "tap")
                    e.type = InputEvent::Type::PadDown;
                else if (verb == "up")
                    e.type = InputEvent::Type::PadUp;
                else
                    return fail("expected pad down, up, tap, axis, plug or unplug");
                // For a tap the down is stored here and ev becomes the up, which the push shared
                // by all pad events then adds.
                if (verb == "tap") {
                    script.events_.push_back(ev);
                    ev.event.type = InputEvent::Type::PadUp;
                }
            }
            script.events_.push_back(ev);
            continue;
        }
        // The name is a single word, because lines are split at blanks. It is not looked up here,
        // so a misspelt widget is no parse error.
        if (kind == "press" || kind == "release" || kind == "click") {
            if (w.size() != 3) return fail("expected: " + kind + " WIDGET");
            e.type = InputEvent::Type::Widget;
            e.widget = w[2];
            e.action = kind;
            script.events_.push_back(ev);
            continue;
        }
        // What is left takes no arguments. An unknown event with extra words is therefore told of
        // the words first.
        if (w.size() != 2) return fail("unexpected words after \"" + kind + "\"");
        if (kind == "back")
            e.type = InputEvent::Type::Back;
        else if (kind == "pause")
            e.type = InputEvent::Type::AppPause;
        else if (kind == "resume")
            e.type = InputEvent::Type::AppResume;
        else if (kind == "quit")
            ev.quit = true;
        else
            return fail("unknown event \"" + kind + "\"");
        // For quit the event part keeps its default type; deliver tests the flag first and does
        // not push it.
        script.events_.push_back(ev);
    }
    // The sort must be stable: a tap's down and up have equal times, and swapping them would
    // release before pressing. Lines with the same time also keep their order in the script.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& file, std::string& error) {
    auto text = readBoundedFile(file, kMaxScriptBytes, error);
    if (!text) {
        error = "input script " + error;
        return std::nullopt;
    }
    auto script = parse(*text, error);
    if (!script) error = file + ": " + error;
    return script;
}

bool InputScript::deliver(double now, Input& input) {
    // After a long gap, one call delivers everything that has come due since the last, in order.
    bool quit = false;
    // A little slack so that events written at a frame's time land in that frame despite rounding.
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
        // A quit does not end the loop: events due in the same call are still pushed, even those
        // behind it. next_ moves past the quit, so it is reported by one call only.
        if (events_[next_].quit)
            quit = true;
        else
            input.push(events_[next_].event);
        ++next_;
    }
    return quit;
}

}  // namespace eng
