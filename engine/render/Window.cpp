#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/base/Log.h"

namespace eng {

namespace {
bool fail(std::string* error, std::string message) {
    logError("{}", message);
    if (error) *error = std::move(message);
    return false;
}
}  // namespace

// A window that does not fit the screen opens smaller, with the same shape (a 2400 x 1080 phone on a
// 1920 x 1080 desktop).
glm::ivec2 Window::windowedSize(const WindowConfig& config) {
    const glm::ivec2 asked{std::max(config.width, 1), std::max(config.height, 1)};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return asked;
    const float fit = std::min({1.0f, static_cast<float>(usable.w) / static_cast<float>(asked.x),
                                static_cast<float>(usable.h) / static_cast<float>(asked.y)});
    if (fit >= 1.0f) return asked;
    const glm::ivec2 scaled{std::max(1, static_cast<int>(static_cast<float>(asked.x) * fit)),
                            std::max(1, static_cast<int>(static_cast<float>(asked.y) * fit))};
    logInfo("a {}x{} window does not fit the {}x{} screen: it opens at {}x{}, the same shape", asked.x,
            asked.y, usable.w, usable.h, scaled.x, scaled.y);
    return scaled;
}

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string* error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* forcedDriver = std::getenv("SDL_VIDEODRIVER");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fail(error, fmt::format("Could not open a window: no display available ({}). Set DISPLAY, or run "
                                "with --headless to play without a window.",
                                SDL_GetError()));
        return nullptr;
    }
    // SDL falls back to its offscreen driver when no display works; for a game window that is no
    // display at all, unless it was asked for on purpose.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!forcedDriver && driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        fail(error,
             fmt::format("Could not open a window: no display available (DISPLAY={}, WAYLAND_DISPLAY={}). "
                         "Set DISPLAY (for example start Xvfb), or run with --headless to play without "
                         "a window.",
                         display ? display : "unset", wayland ? wayland : "unset"));
        return nullptr;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Anti-aliasing is done in the renderer's own multisampled target, so any visual works (Xvfb).
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;

    // Full screen opens at the screen's own size: without a window manager (Xvfb) nothing would grow the
    // window, and only part of the screen would be drawn.
    const glm::ivec2 windowed = windowedSize(config);
    glm::ivec2 size = windowed;
    SDL_Rect screen;
    if (config.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0)
        size = {screen.w, screen.h};
    std::unique_ptr<Window> w(new Window());
    w->windowed_ = windowed;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  size.x, size.y, flags);
    if (!w->window_) {
        fail(error, fmt::format("Could not open a {}x{} window: {}. Run with --headless to play without a "
                                "window.",
                                config.width, config.height, SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        fail(error, fmt::format("Could not create an OpenGL ES 3.0 context: {}. Run with --headless to play "
                                "without a window.",
                                SDL_GetError()));
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->fullscreen_ = config.fullscreen;
    w->setVsync(config.vsync);
    w->setTargetFrameRate(config.targetFrameRate);
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL keeps some process-wide state (its D-Bus connection) until SDL_Quit; release it when
        // nothing else of SDL is in use.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// The window is sized by hand on the way in and out as well: without a window manager (Xvfb) the switch
// alone leaves it at its old size while SDL reports the new one, and part of the screen goes undrawn.
void Window::setFullscreen(bool fullscreen) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect screen{};
    const bool knowScreen = SDL_GetDisplayBounds(display, &screen) == 0 && screen.w > 0 && screen.h > 0;
    if (fullscreen && !fullscreen_) {
        SDL_GetWindowSize(window_, &windowed_.x, &windowed_.y);
        if (knowScreen) {
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
    }
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning("cannot switch full screen {}: {}", fullscreen ? "on" : "off", SDL_GetError());
        return;
    }
    if (!fullscreen && fullscreen_ && windowed_.x > 0 && windowed_.y > 0) {
        SDL_SetWindowSize(window_, windowed_.x, windowed_.y);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    fullscreen_ = fullscreen;
    resized_ = true;
}

bool Window::setVsync(bool vsync) {
    vsyncActive_ = SDL_GL_SetSwapInterval(vsync ? 1 : 0) == 0 && vsync;
    return vsyncActive_ == vsync;
}

void Window::setTargetFrameRate(int fps) {
    targetFps_ = fps > 0 ? fps : 0;
    nextFrame_ = {};
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

bool Window::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_)) {
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESIZED)
            resized_ = true;
        return false;
    }
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
        toggleFullscreen();
        return true;
    }
    return false;
}

bool Window::resized() {
    bool r = resized_;
    resized_ = false;
    return r;
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
    if (targetFps_ <= 0) return;
    // Pace to the target: sleep until this frame's slot, then book the next one. A frame that ran late
    // starts a new schedule instead of rushing to catch up.
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000LL / targetFps_);
    auto now = clock::now();
    if (nextFrame_ == clock::time_point{} || now > nextFrame_ + period)
        nextFrame_ = now;
    else if (now < nextFrame_)
        std::this_thread::sleep_until(nextFrame_);
    nextFrame_ += period;
}

}  // namespace eng
