// Gamepads in the input layer: sticks and triggers read as buttons, several pads at once, unplugging,
// and which device was used last.
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace {

using eng::InputEvent;
using eng::PadAxis;
using eng::PadControl;

struct Pads {
    eng::Input input;
    std::vector<bool> pauses;  // what the pause handler was told, in order
    Pads() {
        input.setPauseHandler([this](bool paused) { pauses.push_back(paused); });
    }
    void axis(int device, PadAxis a, float value) {
        InputEvent e{InputEvent::Type::PadAxisMoved};
        e.device = device;
        e.axis = a;
        e.value = value;
        input.push(e);
        input.beginFrame();
    }
    void button(int device, PadControl c, bool down) {
        InputEvent e{down ? InputEvent::Type::PadDown : InputEvent::Type::PadUp};
        e.device = device;
        e.pad = c;
        input.push(e);
        input.beginFrame();
    }
    void plug(int device, bool in) {
        InputEvent e{in ? InputEvent::Type::PadAdded : InputEvent::Type::PadRemoved};
        e.device = device;
        input.push(e);
        input.beginFrame();
    }
};

TEST(InputGamepad, AStickFlickIsOnePressAndRestingNearTheLineDoesNotFlutter) {
    Pads p;
    struct Step {
        float x;
        bool held, down, up;
    } steps[] = {
        {-0.3f, false, false, false},  // inside the dead zone
        {-0.6f, true, true, false},    // past half way: pressed
        {-0.9f, true, false, false},
        {-0.4f, true, false, false},    // coming back, still past the release line
        {-0.2f, false, false, true},    // inside a third: let go
        {-0.45f, false, false, false},  // not yet half way again
        {0.7f, false, false, false},    // the other side: left stays up
    };
    for (const Step& s : steps) {
        p.axis(0, PadAxis::LeftX, s.x);
        EXPECT_EQ(p.input.padHeld(PadControl::LeftStickLeft), s.held) << s.x;
        EXPECT_EQ(p.input.padDown(PadControl::LeftStickLeft), s.down) << s.x;
        EXPECT_EQ(p.input.padUp(PadControl::LeftStickLeft), s.up) << s.x;
    }
    EXPECT_TRUE(p.input.padHeld(PadControl::LeftStickRight));
    p.axis(0, PadAxis::RightTrigger, 0.8f);
    EXPECT_TRUE(p.input.padDown(PadControl::RightTrigger));
    p.axis(0, PadAxis::RightTrigger, 0.1f);
    EXPECT_TRUE(p.input.padUp(PadControl::RightTrigger));
}

TEST(InputGamepad, UnpluggingLetsGoOfWhatThePadHeldAndPausesOnlyIfItWasUsed) {
    Pads p;
    p.plug(1, true);
    p.plug(2, true);
    EXPECT_EQ(p.input.padCount(), 2u);
    p.button(1, PadControl::B, true);
    p.button(2, PadControl::B, true);
    p.button(1, PadControl::A, true);

    p.plug(2, false);  // used: a pause and a resume, as a phone losing and regaining the focus
    EXPECT_EQ(p.pauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(p.input.padHeld(PadControl::B)) << "pad 1 still holds B";
    p.plug(1, false);
    EXPECT_FALSE(p.input.padHeld(PadControl::B));
    EXPECT_TRUE(p.input.padUp(PadControl::A));
    EXPECT_EQ(p.pauses.size(), 4u);

    p.plug(3, true);  // plugged in and out without a press: nothing pauses
    p.plug(3, false);
    p.plug(7, false);  // never seen
    EXPECT_EQ(p.pauses.size(), 4u);
    EXPECT_EQ(p.input.padCount(), 0u);
}

TEST(InputGamepad, TheLastDeviceUsedIsTheLastToPress) {
    Pads p;
    EXPECT_EQ(p.input.lastDevice(), eng::InputDevice::Keyboard) << "the desktop's, before anything";
    p.button(0, PadControl::A, true);
    EXPECT_EQ(p.input.lastDevice(), eng::InputDevice::Gamepad);
    InputEvent touch{InputEvent::Type::TouchDown};
    p.input.push(touch);
    p.input.beginFrame();
    EXPECT_EQ(p.input.lastDevice(), eng::InputDevice::Touch);
    p.button(0, PadControl::A, false);  // letting go is no use of the pad
    EXPECT_EQ(p.input.lastDevice(), eng::InputDevice::Touch);
    InputEvent key{InputEvent::Type::KeyDown};
    key.key = eng::Key::Left;
    p.input.push(key);
    p.input.beginFrame();
    EXPECT_EQ(p.input.lastDevice(), eng::InputDevice::Keyboard);
}

}  // namespace
