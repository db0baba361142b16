#pragma once
// The windowed run: an SDL2 window with the OpenGL ES renderer, SDL events turned into the game's input
// (mouse as one touch, fingers, keys, the back key, gamepads, focus lost and gained as the application
// being paused and resumed), and screen captures of the frame shown.
//
// The window may take any shape (--window, resizing, full screen). The game draws edge to edge on a
// landscape window and letterboxed on a narrower or portrait one (Viewport.h); the input layer's screen
// is the picture, so the UI lays out for it and touches are counted from its corner. A replay being
// shown keeps the shape of the screen it was recorded on.
#include <memory>
#include <string>

#include "engine/app/FramePace.h"
#include "engine/app/Runner.h"
#include "engine/input/SdlGamepads.h"

namespace eng {

class Window;
class GlRenderer;
class GraphicsSystem;

class WindowPresentation : public Presentation {
public:
    explicit WindowPresentation(std::string title);
    ~WindowPresentation() override;

    bool open(World& world, const RunOptions& options, std::string& error) override;
    bool pumpEvents(World& world) override;
    void present(World& world) override;
    bool capture(const std::string& file, std::string& error) override;
    double now() override;
    void close() override;

    GraphicsSystem* graphics() { return graphics_.get(); }
    GlRenderer* renderer() { return renderer_.get(); }

private:
    void updateScreen(World& world);
    void updatePointer();
    std::string title_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<GraphicsSystem> graphics_;
    SdlGamepads gamepads_;
    World* world_ = nullptr;
    bool mouseDown_ = false;
    FramePace pace_;
    float pictureAspect_ = 0;    // the shape of the replay being shown (0: none)
    double pointerMovedAt_ = 0;  // real seconds
    bool pointerHidden_ = false;
};

}  // namespace eng
