/*
 * Opens the gamepads that SDL reports and turns their events into InputEvents queued on Input.
 * open() has to succeed before handle() does anything; close() gives back every controller and
 * then the subsystem. A pad is known throughout by SDL's joystick instance id, which becomes the
 * device number in the queued events. Nothing changes the game's input state here: that happens
 * when Input applies its queue.
 */
#include "engine/input/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Input.h"

namespace eng {
namespace {

// None tells handle() to drop the button, so buttons without a PadControl never reach the queue.
PadControl controlOf(Uint8 button) {
    switch (static_cast<SDL_GameControllerButton>(button)) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadControl::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadControl::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadControl::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadControl::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadControl::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadControl::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return PadControl::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadControl::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadControl::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadControl::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadControl::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadControl::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadControl::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadControl::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadControl::DpadRight;
        default:
            return PadControl::None;  // paddles, touchpads, the share button
    }
}

// Returns false for an axis it does not know and leaves out untouched; handle() then queues
// nothing.
bool axisOf(Uint8 axis, PadAxis& out) {
    switch (static_cast<SDL_GameControllerAxis>(axis)) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = PadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = PadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = PadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = PadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = PadAxis::LeftTrigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = PadAxis::RightTrigger;
            return true;
        default:
            return false;
    }
}

}  // namespace

SdlGamepads::~SdlGamepads() {
    // Does nothing if open() never succeeded or close() was already called.
    close();
}

bool SdlGamepads::open() {
    // SDL counts the initialisations of a subsystem. Returning early keeps it at one, matching the
    // single quit in close().
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // A failure is not fatal: open_ stays false, handle() declines every event, and open() may
        // be tried again.
        logWarning("gamepads are not available: {}", SDL_GetError());
        return false;
    }
    open_ = true;
    return true;
}

void SdlGamepads::close() {
    if (!open_) return;
    // Controllers are closed while their subsystem is still running, so this comes before the
    // quit.
    for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
    pads_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    open_ = false;
}

// Returns whether the event was a gamepad or joystick one, even when nothing was queued for it;
// false leaves it to the caller.
bool SdlGamepads::handle(const SDL_Event& e, Input& input) {
    if (!open_) return false;
    // The type is a starting value, right for a new pad; the other cases that push an event set
    // their own.
    InputEvent ev{InputEvent::Type::PadAdded};
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // Here `which` is a device index, valid only for opening. In the removal, button and
            // axis events it is the instance id, so the id is looked up once the pad is open.
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (!gc) {
                logWarning("a gamepad was plugged in but cannot be opened: {}", SDL_GetError());
                return true;
            }
            const int device = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            // SDL announces a pad once per open; a second announcement of one already open changes nothing.
            if (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.device == device; })) {
                // Opening a pad that is already open gives the same controller with its reference
                // count raised; this close takes back only that extra reference.
                SDL_GameControllerClose(gc);
                return true;
            }
            const char* name = SDL_GameControllerName(gc);
            // SDL may have no name for a pad and return null.
            pads_.push_back({device, gc, name ? name : "gamepad"});
            logInfo("gamepad connected: {}", pads_.back().name);
            ev.device = device;
            input.push(ev);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(pads_.begin(), pads_.end(),
                                   [&](const Pad& p) { return p.device == e.cdevice.which; });
            // A pad that was never opened, or failed to open, was not announced to Input, so its
            // removal is not either.
            if (it == pads_.end()) return true;
            logInfo("gamepad unplugged: {}", it->name);
            // Log, close, then erase: the first two still need the entry that the erase destroys.
            SDL_GameControllerClose(it->controller);
            pads_.erase(it);
            ev.type = InputEvent::Type::PadRemoved;
            ev.device = e.cdevice.which;
            input.push(ev);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ev.pad = controlOf(e.cbutton.button);
            if (ev.pad == PadControl::None) return true;
            ev.type =
                e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::PadDown : InputEvent::Type::PadUp;
            ev.device = e.cbutton.which;
            input.push(ev);
            return true;
        // Dividing by 32767 makes full positive travel exactly 1, but -32768 lands just below -1,
        // hence the lower limit. A raw 16384 gives about 0.50002, just enough for Input to count
        // that side as pressed.
        case SDL_CONTROLLERAXISMOTION:
            if (!axisOf(e.caxis.axis, ev.axis)) return true;
            ev.type = InputEvent::Type::PadAxisMoved;
            ev.device = e.caxis.which;
            // SDL gives -32768..32767 (triggers 0..32767).
            ev.value = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
            input.push(ev);
            return true;
        case SDL_JOYDEVICEADDED:
            // SDL also reports a recognised gamepad as a joystick. That one is handled by its
            // controller event, so only devices without a known mapping are logged here.
            if (!SDL_IsGameController(e.jdevice.which)) {
                const char* name = SDL_JoystickNameForIndex(e.jdevice.which);
                logInfo("joystick \"{}\" is not a known gamepad and is not used", name ? name : "?");
            }
            return true;
        // Raw joystick events repeat what a gamepad's controller events already say; they are
        // claimed and dropped so that no input counts twice.
        case SDL_JOYDEVICEREMOVED:
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

}  // namespace eng
