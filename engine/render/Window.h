#pragma once
// The game window: SDL2 with an OpenGL ES 3.0 context. Event polling belongs to the input layer; it
// passes window events here (handleEvent) so the window can track resizes and the F11 toggle.
#include <chrono>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;
union SDL_Event;

namespace eng {

struct WindowConfig {
    std::string title = "Game";
    int width = 1280;  // window size in screen coordinates (landscape by default)
    int height = 720;
    bool fullscreen = false;  // desktop full screen
    bool resizable = true;
    bool vsync = true;
    int targetFrameRate = 60;  // present() waits so frames come no faster than this; 0 = no cap
    bool highDpi = true;       // ask for a full-resolution drawable on high-density screens
};

class Window {
public:
    // Opens the window and makes its GL context current. On failure returns null, logs, and sets
    // *error; when no display can be opened the message says to run with --headless.
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 drawableSize() const;  // pixels, what the renderer draws to
    glm::ivec2 windowSize() const;    // screen coordinates
    void setFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    // Vsync on or off; returns whether the driver accepted it (Xvfb does not, then the cap paces frames).
    bool setVsync(bool vsync);
    bool vsyncActive() const { return vsyncActive_; }
    void setTargetFrameRate(int fps);
    int targetFrameRate() const { return targetFps_; }
    void setTitle(const std::string& title);

    // Feeds an SDL event from the input layer. Returns true when the window used it up (F11 toggles
    // full screen); size changes are tracked and reported by resized().
    bool handleEvent(const SDL_Event& event);
    // True once after the drawable size changed.
    bool resized();

    // Shows the frame (swap), then sleeps as needed to hold the target frame rate.
    void present();

    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

private:
    Window() = default;
    static glm::ivec2 windowedSize(const WindowConfig& config);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsyncActive_ = false;
    bool resized_ = false;
    glm::ivec2 windowed_{0};  // the size to go back to when leaving full screen
    int targetFps_ = 0;
    std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace eng
