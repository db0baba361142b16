/*
 * Connects the world to an SDL window: it opens the window and its GL renderer, translates SDL
 * events into the world's input queue, and captures or shows finished frames. open must succeed
 * before the pumping, presenting and capturing methods run, as they use the window and renderer
 * unchecked. A frame then goes through pumpEvents, the world's own drawing, an optional capture
 * and present. Mouse state noted while pumping also decides when the pointer is hidden.
 */
#include "engine/app/WindowPresentation.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/Device.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Viewport.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"

namespace eng {
namespace {

// Letters, digits and function keys are mapped by offset, so the matching Key values must stay
// consecutive: SDL_SCANCODE_C is two past A and becomes Key::A + 2. A key not listed gives
// Key::None, which pumpEvents drops.
Key keyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL places 0 after 9, so it cannot join the range that starts at 1.
        case SDL_SCANCODE_0:
            return Key::Num0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        default:
            return Key::None;
    }
}

}  // namespace

WindowPresentation::WindowPresentation(std::string title) : title_(std::move(title)) {}
WindowPresentation::~WindowPresentation() {
    close();
}

// On failure error is filled by the step that failed and the world has not been touched, because
// the graphics system joins it only after both window and renderer exist.
bool WindowPresentation::open(World& world, const RunOptions& options, std::string& error) {
    WindowConfig config;
    config.title = title_;
    config.fullscreen = options.fullscreen;
    // Width alone is tested because both sides are 0 when no size was given; the config's own
    // defaults then stand.
    if (options.windowWidth > 0) {
        config.width = options.windowWidth;
        config.height = options.windowHeight;
    }
    config.targetFrameRate = FramePace::fullRate();
    window_ = Window::open(config, &error);
    if (!window_) return false;
    renderer_ = GlRenderer::create(*window_, {}, &error);
    if (!renderer_) {
        window_.reset();
        return false;
    }
    renderer_->setNarrowestAspect(kNarrowestGameAspect);
    Device::applyNeverSleep();  // SDL video is up now
    gamepads_.open();
    graphics_ = std::make_unique<GraphicsSystem>(*renderer_);
    // The world gets a plain pointer while graphics_ keeps ownership, so close must take the
    // system out again; world_ is kept for that.
    world.addSystem(graphics_.get());
    world_ = &world;
    updateScreen(world);
    // The rest time counts from here, so the pointer is not hidden at once in immersive mode.
    pointerMovedAt_ = now();
    logInfo("window open: {}", renderer_->driverInfo());
    return true;
}

// Gives the input the size of the renderer's viewport, which can be smaller than the window when
// there are bars. The dpi stays 0 when SDL cannot tell the display or its density.
void WindowPresentation::updateScreen(World& world) {
    const glm::ivec2 size = renderer_->viewport().size;
    float dpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_->sdlWindow());
    float ddpi = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0) dpi = ddpi;
    world.input().setScreen(size.x, size.y, dpi);
}

bool WindowPresentation::pumpEvents(World& world) {
    Input& input = world.input();
    // A replay sets the screen it was recorded on before each of its frames; the picture takes that
    // shape, so that the race screen is laid out as it was played, with bars where the window differs.
    // Once it ends, the window's own screen comes back.
    const float shown =
        Device::showingReplay() && input.screenWidth() > 0 && input.screenHeight() > 0
            ? static_cast<float>(input.screenWidth()) / static_cast<float>(input.screenHeight())
            : 0.0f;
    // 0 means no replay is shown. Exact comparison is enough here, as the same two whole numbers
    // give the same quotient each frame.
    if (shown != pictureAspect_) {
        pictureAspect_ = shown;
        renderer_->setPictureAspect(shown);
        if (shown == 0) updateScreen(world);
    }
    // SDL reports the mouse in window units, while the game works in pixels. With a window 1280
    // wide and a drawable 2560 wide the factor is 2, so a click at x 100 lies at pixel 200, or 40
    // if the picture starts at 160. A side of 0 gets factor 1 instead of a division by zero.
    const glm::ivec2 win = window_->windowSize();
    const glm::ivec2 px = window_->drawableSize();
    const glm::vec2 toPixels(win.x > 0 ? float(px.x) / float(win.x) : 1.0f,
                             win.y > 0 ? float(px.y) / float(win.y) : 1.0f);
    // Touches count from the picture's top left corner; on a letterboxed window the bars lie outside it.
    const glm::vec2 corner(renderer_->viewport().topLeft(px));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The window and then the gamepads get first pick; an event either of them takes goes no
        // further.
        if (window_->handleEvent(e)) continue;
        if (gamepads_.handle(e, input)) continue;
        InputEvent ev{};
        switch (e.type) {
            case SDL_QUIT:
                // Leaves at once, so events still queued behind the quit are not delivered.
                return false;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key repeats in SDL; the game gets a single KeyDown until it is released.
                if (e.key.repeat) break;
                if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                    // Back is one event without a release, so only the press sends it.
                    if (e.type == SDL_KEYDOWN) input.push({InputEvent::Type::Back});
                    break;
                }
                ev.key = keyFromScancode(e.key.keysym.scancode);
                if (ev.key == Key::None) break;
                ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                input.push(ev);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also makes mouse events out of touches. Those are skipped because the finger
                // events below already report them, and one tap would otherwise count twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
                ev.type = mouseDown_ ? InputEvent::Type::TouchDown : InputEvent::Type::TouchUp;
                ev.touchId = 0;
                ev.position = glm::vec2(e.button.x, e.button.y) * toPixels - corner;
                input.push(ev);
                break;
            case SDL_MOUSEMOTION:
                // The time is noted before the button check, so movement without a pressed button
                // sends nothing to the game but still brings the pointer back.
                if (e.motion.which != SDL_TOUCH_MOUSEID) pointerMovedAt_ = now();
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                ev.type = InputEvent::Type::TouchMove;
                ev.touchId = 0;
                ev.position = glm::vec2(e.motion.x, e.motion.y) * toPixels - corner;
                input.push(ev);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                ev.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                          : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                                   : InputEvent::Type::TouchMove;
                // Fingers are numbered from 1 because id 0 belongs to the mouse; finger 0 becomes
                // touch 1.
                ev.touchId = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
                // Finger positions run from 0 to 1 across the window, so they scale by the
                // drawable size rather than by toPixels: 0.5 on a width of 2560 is pixel 1280.
                ev.position = glm::vec2(e.tfinger.x * float(px.x), e.tfinger.y * float(px.y)) - corner;
                input.push(ev);
                break;
            case SDL_WINDOWEVENT:
                // Losing the focus counts as the application being paused, even though the window
                // may still be visible.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    input.push({InputEvent::Type::AppPause});
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    input.push({InputEvent::Type::AppResume});
                break;
            default:
                break;
        }
    }
    // Asked after the queue is empty, so a burst of resize events leads to one update with the
    // final size.
    if (window_->resized()) updateScreen(world);
    updatePointer();
    return true;
}

// Immersive mode hides the pointer once it has rested for a moment (never while a button is held); any
// movement brings it back.
void WindowPresentation::updatePointer() {
    constexpr double kRestSeconds = 2.5;
    const bool hide = Device::immersive() && !mouseDown_ && now() - pointerMovedAt_ > kRestSeconds;
    // SDL is called only when the state changes, not each frame.
    if (hide == pointerHidden_) return;
    pointerHidden_ = hide;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

void WindowPresentation::present(World& world) {
    // The next frame comes as soon as it is worth drawing (engine/app/FramePace.h).
    const int rate = pace_.rate(world, now());
    // The pace is worked out for every frame, but the window is told only when the rate differs
    // from its current one.
    if (rate != window_->targetFrameRate()) window_->setTargetFrameRate(rate);
    window_->present();
}

// Reads back what the renderer has drawn, so it belongs between the world's frame and present. It
// returns false if either the read or the PNG write fails.
bool WindowPresentation::capture(const std::string& file, std::string& error) {
    Image image;
    if (!renderer_->readPixels(image)) {
        error = "screen capture failed";
        return false;
    }
    return writePng(file, image.view(), &error);
}

// The counter's starting point is arbitrary, so only differences between two calls mean anything.
// Both values become doubles before the division to keep fractions of a second.
double WindowPresentation::now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Goes in reverse order of open: the system leaves the world before it is destroyed, then the
// renderer goes before the window it was created on. The world must still be alive on the first
// call. The destructor calls this again, and by then the pointers are null, so the world is not
// touched a second time.
void WindowPresentation::close() {
    gamepads_.close();
    if (world_ && graphics_) world_->removeSystem(graphics_.get());
    graphics_.reset();
    renderer_.reset();
    window_.reset();
    world_ = nullptr;
}

}  // namespace eng
