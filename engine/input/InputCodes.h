#pragma once
// The names of what a player can press: keyboard keys, the controls of a gamepad (SDL's game
// controller layout: A at the bottom, B to the right, X to the left, Y on top), and the kinds of
// device, so that hints can speak of the one the player used last.
#include <cstdint>
#include <span>
#include <string_view>

namespace eng {

// Keys the game and the runner use; names are those of the input script ("A", "1", "Space", "Escape").
enum class Key : uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};
Key keyFromName(std::string_view name);  // any case; Key::None when unknown
std::string_view keyName(Key key);
// What a hint shows for the key: arrows for the arrow keys ("←"), else its name.
std::string_view keyLabel(Key key);

// A gamepad's buttons, and its sticks and triggers read as buttons: a stick pushed past half way to a
// side holds that side until it comes back inside a third of the way; a trigger likewise.
enum class PadControl : uint8_t {
    None,
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftStickLeft,
    LeftStickRight,
    LeftStickUp,
    LeftStickDown,
    RightStickLeft,
    RightStickRight,
    RightStickUp,
    RightStickDown,
    LeftTrigger,
    RightTrigger,
    Count
};
PadControl padControlFromName(std::string_view name);  // any case; PadControl::None when unknown
std::string_view padControlName(PadControl control);
// What a hint shows: "◀" for the d-pad's left, "RT" for the right trigger, "A" for A.
std::string_view padControlLabel(PadControl control);

// The analogue inputs of a gamepad: sticks from -1 (left, up) to 1 (right, down), triggers 0 to 1.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// The kind of device an input came from; the mouse stands in for a finger.
enum class InputDevice : uint8_t { Keyboard, Gamepad, Touch };
// Its names in scene data and traces (what ENG_ENUM declares for the scene's enumerations).
inline std::span<const std::string_view> engEnumNames(InputDevice) {
    static constexpr std::string_view names[] = {"Keyboard", "Gamepad", "Touch"};
    return names;
}

// Lists of the names, for messages about a name that is not one ("A..Z, 0..9, Space, ...").
std::string_view keyNamesHelp();
std::string_view padControlNamesHelp();

}  // namespace eng
