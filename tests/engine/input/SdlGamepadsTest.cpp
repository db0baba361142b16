// A gamepad through SDL's game controller API end to end, with SDL's virtual joystick standing in for a
// pad being plugged in, pressed, pushed and unplugged.
#include "engine/input/SdlGamepads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace {

using eng::PadControl;

TEST(SdlGamepads, AVirtualPadIsPluggedInPressedPushedAndUnplugged) {
    eng::SdlGamepads pads;
    ASSERT_TRUE(pads.open());
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        pads.close();
        SDL_Quit();
        GTEST_SKIP() << "this SDL has no virtual joysticks: " << SDL_GetError();
    }
    SDL_Joystick* stick = SDL_JoystickOpen(index);  // to set its buttons; the pad layer opens its own
    ASSERT_NE(stick, nullptr) << SDL_GetError();

    eng::Input input;
    std::vector<bool> pauses;
    input.setPauseHandler([&](bool paused) { pauses.push_back(paused); });
    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.handle(e, input);
        input.beginFrame();
    };
    frame();
    ASSERT_EQ(pads.connected(), 1u);
    EXPECT_EQ(input.padCount(), 1u);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    frame();
    EXPECT_TRUE(input.padDown(PadControl::B));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frame();
    EXPECT_TRUE(input.padHeld(PadControl::B));
    EXPECT_TRUE(input.padDown(PadControl::DpadLeft));
    EXPECT_TRUE(input.padDown(PadControl::LeftStickLeft));
    EXPECT_TRUE(input.padDown(PadControl::RightTrigger));
    EXPECT_EQ(input.lastDevice(), eng::InputDevice::Gamepad);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    frame();
    EXPECT_TRUE(input.padUp(PadControl::DpadLeft));

    // Unplugged while holding B: B is let go, and the game pauses and resumes as on a lost focus.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    frame();
    EXPECT_EQ(pads.connected(), 0u);
    EXPECT_EQ(input.padCount(), 0u);
    EXPECT_FALSE(input.padHeld(PadControl::B));
    EXPECT_TRUE(input.padUp(PadControl::RightTrigger));
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    pads.close();
    SDL_Quit();
}

}  // namespace
