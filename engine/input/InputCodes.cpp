/*
 * Translates keys and gamepad controls to and from their text names, and to the short labels that
 * hints show. The tables are indexed by enum value, so a lookup by code is a bounds check and an
 * array read, while a lookup by name scans the table and casts the position back to the enum. Both
 * directions therefore depend on the tables having the same order as the enums in the header.
 */
#include "engine/input/InputCodes.h"

#include <cctype>
#include <iterator>

namespace eng {
namespace {

// Same order as Key: "A" is at 1, "0" at 27 and "Space" at 37, the values of Key::A, Key::Num0 and
// Key::Space.
constexpr std::string_view kKeyNames[] = {
    "None", "A",         "B",          "C",        "D",         "E",   "F",    "G",     "H",
    "I",    "J",         "K",          "L",        "M",         "N",   "O",    "P",     "Q",
    "R",    "S",         "T",          "U",        "V",         "W",   "X",    "Y",     "Z",
    "0",    "1",         "2",          "3",        "4",         "5",   "6",    "7",     "8",
    "9",    "Space",     "Return",     "Escape",   "Backspace", "Tab", "Left", "Right", "Up",
    "Down", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "F1",  "F2",   "F3",    "F4",
    "F5",   "F6",        "F7",         "F8",       "F9",        "F10", "F11",  "F12"};
// Catches a missing or extra entry, but not two entries in the wrong order.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

// Same order as PadControl, from None at 0 to RightTrigger at 25. These are the spellings that
// padControlFromName() accepts, so changing one changes what text is understood.
constexpr std::string_view kPadNames[] = {"None",
                                          "A",
                                          "B",
                                          "X",
                                          "Y",
                                          "Back",
                                          "Guide",
                                          "Start",
                                          "LeftStick",
                                          "RightStick",
                                          "LeftShoulder",
                                          "RightShoulder",
                                          "DpadUp",
                                          "DpadDown",
                                          "DpadLeft",
                                          "DpadRight",
                                          "LeftStickLeft",
                                          "LeftStickRight",
                                          "LeftStickUp",
                                          "LeftStickDown",
                                          "RightStickLeft",
                                          "RightStickRight",
                                          "RightStickUp",
                                          "RightStickDown",
                                          "LeftTrigger",
                                          "RightTrigger"};
static_assert(std::size(kPadNames) == static_cast<size_t>(PadControl::Count));

// Short labels as printed on the common pads (the layout SDL's game controllers report).
constexpr std::string_view kPadLabels[] = {"",   "A",  "B",  "X",  "Y",  "Back", "Guide", "Start", "L3",
                                           "R3", "LB", "RB", "▲",  "▼",  "◀",    "▶",     "L◀",    "L▶",
                                           "L▲", "L▼", "R◀", "R▶", "R▲", "R▼",   "LT",    "RT"};
// Labels run parallel to kPadNames, so a new control needs an entry in both. Stick sides carry an
// L or R before the arrow to tell them from the bare arrows of the d-pad.
static_assert(std::size(kPadLabels) == static_cast<size_t>(PadControl::Count));

// Compares byte by byte. The casts are needed because std::tolower is undefined for negative
// values, which a plain char can hold for bytes outside ASCII.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

template <size_t N>
size_t indexOf(const std::string_view (&names)[N], std::string_view name) {
    // Starts after "None", so 0 can stand for not found. The text "None", an empty name and an
    // unknown one all give 0, which the callers cast to their None.
    for (size_t i = 1; i < N; ++i)
        if (equalNoCase(names[i], name)) return i;
    return 0;
}

}  // namespace

Key keyFromName(std::string_view name) {
    return static_cast<Key>(indexOf(kKeyNames, name));
}

std::string_view keyName(Key key) {
    auto i = static_cast<size_t>(key);
    // Count and any code beyond it read as "None" instead of running past the table.
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

// For display only: keyFromName() does not know the arrows, so text meant to be read back must
// come from keyName().
std::string_view keyLabel(Key key) {
    switch (key) {
        case Key::Left:
            return "←";
        case Key::Right:
            return "→";
        case Key::Up:
            return "↑";
        case Key::Down:
            return "↓";
        default:
            return keyName(key);
    }
}

PadControl padControlFromName(std::string_view name) {
    return static_cast<PadControl>(indexOf(kPadNames, name));
}

std::string_view padControlName(PadControl control) {
    auto i = static_cast<size_t>(control);
    return i < std::size(kPadNames) ? kPadNames[i] : "None";
}

std::string_view padControlLabel(PadControl control) {
    auto i = static_cast<size_t>(control);
    // None and codes out of range both give an empty label, where padControlName() would give
    // "None".
    return i < std::size(kPadLabels) ? kPadLabels[i] : "";
}

std::string_view keyNamesHelp() {
    // Written by hand and not covered by the size checks above, so a key added to the table must
    // be added here too.
    return "A..Z, 0..9, Space, Return, Escape, Backspace, Tab, Left, Right, Up, Down, LeftShift, RightShift, "
           "LeftCtrl, RightCtrl, F1..F12";
}

std::string_view padControlNamesHelp() {
    // Kept by hand as well, in the order of kPadNames without "None".
    return "A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, DpadUp, "
           "DpadDown, "
           "DpadLeft, DpadRight, LeftStickLeft, LeftStickRight, LeftStickUp, LeftStickDown, RightStickLeft, "
           "RightStickRight, RightStickUp, RightStickDown, LeftTrigger, RightTrigger";
}

}  // namespace eng
