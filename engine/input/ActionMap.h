#pragma once
// Named actions ("brake", "pause") bound to keys and gamepad controls. The game defines its actions with
// their default bindings once; a player's controls file may rebind them. Each frame's input phase works
// out, for every action, whether it is held (any of its bindings held, on any device), pressed (one of
// its bindings went down and no other held it all along) and released (it was held or pressed, and is
// held no more). So a keyboard and two gamepads never fight over an action: it stays held while any of them
// holds it, and a press on one while another holds it is no new press.
//
// Controls file (JSON): for each kind of device, the actions it rebinds; an action listed there takes
// exactly the bindings given (an empty list unbinds it), the others keep their defaults, less any key or
// control the file gives to another action.
//
//   { "keys": { "brake": ["Down", "S"], "rocket": ["R", "Return"] },
//     "gamepad": { "brake": ["RightTrigger", "B"] } }
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputCodes.h"

namespace eng {

class Input;

struct Binding {
    enum class Kind : uint8_t { Key, Pad } kind = Kind::Key;
    uint8_t code = 0;  // a Key or a PadControl

    static Binding key(Key k) { return {Kind::Key, static_cast<uint8_t>(k)}; }
    static Binding pad(PadControl c) { return {Kind::Pad, static_cast<uint8_t>(c)}; }
    Key asKey() const { return kind == Kind::Key ? static_cast<Key>(code) : Key::None; }
    PadControl asPad() const { return kind == Kind::Pad ? static_cast<PadControl>(code) : PadControl::None; }
    bool operator==(const Binding&) const = default;
};
std::string_view bindingName(Binding binding);   // as in the controls file: "Left", "RightTrigger"
std::string_view bindingLabel(Binding binding);  // as a hint shows it: "←", "RT"

using ActionId = int;  // an index into the map; -1 for none

class ActionMap {
public:
    // Defines an action with its defaults and returns its id. Defining a name again returns the id it
    // has and changes nothing (every user of an action may define it).
    ActionId define(std::string_view name, std::vector<Binding> defaults);
    ActionId find(std::string_view name) const;  // -1 when not defined
    size_t size() const { return actions_.size(); }
    const std::string& name(ActionId id) const { return actions_.at(static_cast<size_t>(id)).name; }
    const std::vector<Binding>& bindings(ActionId id) const {
        return actions_.at(static_cast<size_t>(id)).bindings;
    }
    // The first binding on that kind of device, for hints; none for touch or when the action has none.
    std::optional<Binding> firstBinding(ActionId id, InputDevice device) const;
    void setBindings(ActionId id, std::vector<Binding> bindings);
    void resetToDefaults();

    // This frame's state, worked out in the input phase. An unknown id reads as never pressed.
    bool held(ActionId id) const { return valid(id) && actions_[static_cast<size_t>(id)].held; }
    bool pressed(ActionId id) const { return valid(id) && actions_[static_cast<size_t>(id)].pressed; }
    bool released(ActionId id) const { return valid(id) && actions_[static_cast<size_t>(id)].released; }

    // Applies a controls file's text on top of the defaults. On any problem nothing changes and `error`
    // lists every problem, each naming where it is ("keys.brake[1]: unknown key \"Ctrl\" ...").
    bool applySettings(std::string_view text, std::string& error);
    // Reads a controls file. No file: the defaults, quietly. A file that cannot be read or used: one
    // warning in the log, saying why, and the defaults. Returns whether the file's controls are in use.
    bool loadSettings(const std::filesystem::path& file);

    // The input phase, after the frame's events are applied.
    void update(const Input& input);
    void clearState();  // nothing held, pressed or released

    // Every action's bindings and state by name, for a replay to start from where its recording did.
    struct Saved {
        std::string name;
        std::vector<Binding> bindings;
        bool held = false, pressed = false, released = false;
    };
    std::vector<Saved> saved() const;
    // Puts them back; an action not defined yet is defined with them.
    void restore(const std::vector<Saved>& saved);

private:
    struct Action {
        std::string name;
        std::vector<Binding> defaults;
        std::vector<Binding> bindings;
        bool held = false, pressed = false, released = false;
    };
    bool valid(ActionId id) const { return id >= 0 && static_cast<size_t>(id) < actions_.size(); }

    std::vector<Action> actions_;
};

}  // namespace eng
