#pragma once
// Horizontal slides of the race screen's panels (pause menu, options screen, video buttons): each moves
// a panel by an amount from where it is, ease-in, on real time, optionally calling a function at the end.
//
// A panel asked to slide again before its last slide ended starts from where that slide was going
// (which ends at once, its completion called), so quick taps cannot leave a panel half off screen.
#include <array>
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"

namespace eng {
class Component;
class GameObject;
}  // namespace eng

class PanelSlides {
public:
    static constexpr float DEFAULT_TIME = 0.3f;  // seconds

    // `host` runs the slides (the race screen's component).
    explicit PanelSlides(eng::Component& host) : host_(host) {}

    void slideHorizontal(eng::GameObject& panel, float amount);
    void slideHorizontal(eng::GameObject& panel, float amount, float time, std::function<void()> oncomplete);
    // Ends a running slide of the panel now: the panel at its target, the completion called.
    void finish(const eng::GameObject& panel);
    bool sliding(const eng::GameObject& panel) const;

private:
    struct Slide {
        eng::Handle<eng::GameObject> panel;
        glm::vec3 target{0};
        uint32_t tween = 0;  // 0: no slide running
        std::function<void()> onComplete;
    };
    Slide* find(const eng::GameObject& panel);
    void complete(Slide& slide);  // the slide's end: forget it, then call its completion

    eng::Component& host_;
    std::array<Slide, 6> slides_;  // a handful of panels slide, each at most once at a time
};
