/*
 * Hides the display variables, tries to open a window and expects a null result, a message naming
 * --headless and SDL video left shut; the guards then restore the environment.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/Window.h"

namespace eng {
namespace {

// Puts an environment variable back as it was when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // Copied before unsetenv, which may invalidate the pointer getenv returned.
        if (const char* v = std::getenv(name)) old_ = v;
        unsetenv(name);
    }
    ~EnvGuard() {
        if (old_) setenv(name_, old_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Window, WithoutADisplayOpeningFailsWithAHintToRunHeadless) {
    // With video already running, clearing the variables might no longer make opening fail.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "SDL video already started in this process";
    EnvGuard display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    std::string error;
    auto window = Window::open({}, &error);
    EXPECT_FALSE(window);
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)) << "a failed open leaves SDL video shut";
}

}  // namespace
}  // namespace eng
