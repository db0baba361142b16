/*
 * Maps named actions to keys and gamepad controls and works out whether an action is held, pressed
 * or released in a frame. Actions are defined first, and an id is an index into actions_.
 * loadSettings then resets to the defaults and lets applySettings check the player's JSON and
 * replace the bindings, all or nothing. update reads Input through the current bindings and leaves
 * the three flags. saved and restore carry bindings and flags across by name.
 */
#include "engine/input/ActionMap.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/BoundedFile.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"

namespace eng {

std::string_view bindingName(Binding b) {
    return b.kind == Binding::Kind::Key ? keyName(b.asKey()) : padControlName(b.asPad());
}

std::string_view bindingLabel(Binding b) {
    return b.kind == Binding::Kind::Key ? keyLabel(b.asKey()) : padControlLabel(b.asPad());
}

// Defining a known name again returns its id and ignores the new defaults, so the first definition
// wins.
ActionId ActionMap::define(std::string_view name, std::vector<Binding> defaults) {
    if (ActionId id = find(name); id >= 0) return id;
    Action a;
    a.name = name;
    a.bindings = defaults;
    a.defaults = std::move(defaults);
    actions_.push_back(std::move(a));
    return static_cast<ActionId>(actions_.size() - 1);
}

ActionId ActionMap::find(std::string_view name) const {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].name == name) return static_cast<ActionId>(i);
    return -1;
}

// Touch has no bindings to show. The list's order decides among several of one kind: with Space
// then Enter, Keyboard gives Space.
std::optional<Binding> ActionMap::firstBinding(ActionId id, InputDevice device) const {
    if (!valid(id) || device == InputDevice::Touch) return std::nullopt;
    const Binding::Kind kind = device == InputDevice::Keyboard ? Binding::Kind::Key : Binding::Kind::Pad;
    for (const Binding& b : actions_[static_cast<size_t>(id)].bindings)
        if (b.kind == kind) return b;
    return std::nullopt;
}

// The defaults are left alone, so resetToDefaults can undo this. An unknown id is ignored.
void ActionMap::setBindings(ActionId id, std::vector<Binding> bindings) {
    if (valid(id)) actions_[static_cast<size_t>(id)].bindings = std::move(bindings);
}

void ActionMap::resetToDefaults() {
    for (Action& a : actions_) a.bindings = a.defaults;
}

// Settings ------------------------------------------------------------------------------------------------

namespace {

// Keys with a job of their own: the platform's back key and full-screen toggle, and the developer aids'
// frame rate and screenshot keys, which read them directly.
const char* reservedKey(Key k) {
    // The text completes an error message in applySettings; null means the key may be bound.
    switch (k) {
        case Key::Escape:
            return "the back key";
        case Key::F3:
            return "the frame-rate key";
        case Key::F9:
            return "the screenshot key";
        case Key::F11:
            return "the full-screen toggle";
        default:
            return nullptr;
    }
}

struct Section {
    const char* name;
    Binding::Kind kind;
};
// The order matters twice: given[] is indexed by it, and applySettings puts an action's keys
// before its gamepad controls.
constexpr Section kSections[] = {{"keys", Binding::Kind::Key}, {"gamepad", Binding::Kind::Pad}};

}  // namespace

// Works in two passes: the first only collects the file's bindings and its problems, the second
// writes to actions_. A file with one mistake therefore changes nothing, and error lists the
// mistakes found, joined by semicolons.
bool ActionMap::applySettings(std::string_view text, std::string& error) {
    std::vector<std::string> problems;
    auto problem = [&](std::string p) { problems.push_back(std::move(p)); };
    // The file is the player's: its nesting is bounded like every other file the game reads.
    std::string why;
    const auto parsed = parseJson(text, 8, why);
    if (!parsed) {
        error = "not valid JSON (" + why + ")";
        return false;
    }
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        error = "expected an object with \"keys\" and \"gamepad\"";
        return false;
    }
    std::string actionList;
    for (const Action& a : actions_) actionList += (actionList.empty() ? "" : ", ") + a.name;

    // What the file gives, per section: the actions it lists and their bindings.
    struct Given {
        // Kept apart from bindings because an action given an empty list differs from one left
        // out.
        std::vector<bool> listed;
        std::vector<std::vector<Binding>> bindings;
        std::vector<std::pair<Binding, size_t>> owner;  // each binding and the action it went to
    };
    Given given[std::size(kSections)];
    for (Given& g : given) {
        g.listed.assign(actions_.size(), false);
        g.bindings.assign(actions_.size(), {});
    }

    for (const auto& [member, value] : doc.items()) {
        if (!member.empty() && member.front() == '_') continue;  // notes for the reader
        size_t s = 0;
        while (s < std::size(kSections) && member != kSections[s].name) ++s;
        if (s == std::size(kSections)) {
            problem(fmt::format("\"{}\": not a section (expected \"keys\" or \"gamepad\")", member));
            continue;
        }
        const Section& section = kSections[s];
        if (!value.is_object()) {
            problem(fmt::format("{}: expected an object of action: [names]", section.name));
            continue;
        }
        Given& g = given[s];
        for (const auto& [actionName, list] : value.items()) {
            if (!actionName.empty() && actionName.front() == '_') continue;
            const ActionId id = find(actionName);
            const std::string where = fmt::format("{}.{}", section.name, actionName);
            if (id < 0) {
                problem(fmt::format("{}: no such action (the actions are {})", where, actionList));
                continue;
            }
            const auto index = static_cast<size_t>(id);
            // "jump": [] under "keys" counts as listed, so jump ends up with no key, while its
            // gamepad side is decided separately.
            g.listed[index] = true;
            if (!list.is_array()) {
                problem(fmt::format("{}: expected a list of names, like [\"{}\"]", where,
                                    section.kind == Binding::Kind::Key ? "Space" : "A"));
                continue;
            }
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string at = fmt::format("{}[{}]", where, i);
                if (!list[i].is_string()) {
                    problem(fmt::format("{}: expected a name in quotes", at));
                    continue;
                }
                const std::string name = list[i].get<std::string>();
                Binding b;
                if (section.kind == Binding::Kind::Key) {
                    const Key k = keyFromName(name);
                    if (k == Key::None) {
                        problem(fmt::format("{}: unknown key \"{}\" (the keys are {})", at, name,
                                            keyNamesHelp()));
                        continue;
                    }
                    if (const char* why = reservedKey(k)) {
                        problem(fmt::format("{}: \"{}\" is {} and cannot be bound", at, keyName(k), why));
                        continue;
                    }
                    b = Binding::key(k);
                } else {
                    const PadControl c = padControlFromName(name);
                    if (c == PadControl::None) {
                        problem(fmt::format("{}: unknown gamepad control \"{}\" (the controls are {})", at,
                                            name, padControlNamesHelp()));
                        continue;
                    }
                    b = Binding::pad(c);
                }
                // Within a file a binding belongs to one action. Named twice for the same action
                // it is taken once without complaint; named for a second action it is a problem
                // that rejects the file.
                auto other =
                    std::find_if(g.owner.begin(), g.owner.end(), [&](const auto& o) { return o.first == b; });
                if (other != g.owner.end()) {
                    if (other->second != index)
                        problem(fmt::format("{}: \"{}\" is already given to {}", at, bindingName(b),
                                            actions_[other->second].name));
                    continue;
                }
                g.owner.emplace_back(b, index);
                g.bindings[index].push_back(b);
            }
        }
    }
    if (!problems.empty()) {
        error.clear();
        for (const std::string& p : problems) error += (error.empty() ? "" : "; ") + p;
        return false;
    }

    // Listed actions take the file's bindings; the others keep their defaults of that kind, less what the
    // file gave to another action.
    for (size_t a = 0; a < actions_.size(); ++a) {
        // Built from the defaults and the file, not from the current bindings, so applying the
        // same file again gives the same result.
        std::vector<Binding> result;
        for (size_t s = 0; s < std::size(kSections); ++s) {
            const Given& g = given[s];
            if (g.listed[a]) {
                result.insert(result.end(), g.bindings[a].begin(), g.bindings[a].end());
                continue;
            }
            // If jump defaults to Space and the file's only entry is "brake": ["Space"] under
            // "keys", brake gets Space and jump is left without it.
            for (const Binding& b : actions_[a].defaults) {
                if (b.kind != kSections[s].kind) continue;
                const bool taken =
                    std::any_of(g.owner.begin(), g.owner.end(), [&](const auto& o) { return o.first == b; });
                if (!taken) result.push_back(b);
            }
        }
        actions_[a].bindings = std::move(result);
    }
    return true;
}

// Returns true only when the file's bindings are in use. A missing file is normal and passes
// quietly; an unreadable or rejected one is logged.
bool ActionMap::loadSettings(const std::filesystem::path& file) {
    // The reset comes first so that each early return below leaves the defaults in force.
    resetToDefaults();
    std::error_code ec;
    // The error_code form reports failure without throwing; a failed check counts as no file.
    if (!std::filesystem::exists(file, ec)) return false;
    std::string error;
    const auto text = readBoundedFile(file, 1u << 20, error);
    if (!text) {
        logWarning("{}; the default controls apply", error);
        return false;
    }
    if (!applySettings(*text, error)) {
        logWarning("{}: not used, the default controls apply: {}", file.string(), error);
        return false;
    }
    logInfo("controls from {}", file.string());
    return true;
}

// The frame ----------------------------------------------------------------------------------------------

void ActionMap::update(const Input& input) {
    for (Action& a : actions_) {
        // held means some binding is down; heldThrough needs one that is down and neither went
        // down nor came up this frame. If Space comes up while Enter goes down, held and wentDown
        // are true and heldThrough is false: a new press, with no release.
        bool held = false, wentDown = false, heldThrough = false;
        for (const Binding& b : a.bindings) {
            bool h, d, u;
            if (b.kind == Binding::Kind::Key) {
                h = input.getKey(b.asKey()), d = input.getKeyDown(b.asKey()), u = input.getKeyUp(b.asKey());
            } else {
                h = input.padHeld(b.asPad()), d = input.padDown(b.asPad()), u = input.padUp(b.asPad());
            }
            held |= h;
            wentDown |= d;
            heldThrough |= h && !d && !u;
        }
        // A binding going down is a press unless another one held the action all through the frame. So a
        // tap within one frame is a press and a release, and a key let go and pressed again in one frame
        // is a new press.
        a.pressed = wentDown && !heldThrough;
        // a.held is still the previous update's value here, so this line has to stay before the
        // assignment below. A tap inside one frame has held false but pressed true, which is why
        // pressed counts too.
        a.released = (a.held || a.pressed) && !held;
        a.held = held;
    }
}

// Stored by name because ids depend on the order of definition.
std::vector<ActionMap::Saved> ActionMap::saved() const {
    std::vector<Saved> out;
    for (const Action& a : actions_) out.push_back({a.name, a.bindings, a.held, a.pressed, a.released});
    return out;
}

void ActionMap::restore(const std::vector<Saved>& saved) {
    for (const Saved& s : saved) {
        // An action not defined yet is created, with the saved bindings as its defaults too; a
        // known one keeps its own defaults. Actions absent from saved are untouched.
        Action& a = actions_.at(static_cast<size_t>(define(s.name, s.bindings)));
        a.bindings = s.bindings;
        a.held = s.held;
        a.pressed = s.pressed;
        a.released = s.released;
    }
}

// A key still down at the next update shows as held but not pressed, since it has not gone down
// anew.
void ActionMap::clearState() {
    for (Action& a : actions_) a.held = a.pressed = a.released = false;
}

}  // namespace eng
