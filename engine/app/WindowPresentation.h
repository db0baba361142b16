#pragma once
// The windowed run: an SDL2 window with the OpenGL ES renderer, SDL events turned into the game's input
// (mouse as one touch, fingers, keys, the back key, focus lost and gained as the application being
// paused and resumed), and screen captures of the frame shown.
#include <memory>
#include <string>

#include "engine/app/FramePace.h"
#include "engine/app/Runner.h"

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
    std::string title_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<GraphicsSystem> graphics_;
    World* world_ = nullptr;
    bool mouseDown_ = false;
    FramePace pace_;
};

}  // namespace eng
