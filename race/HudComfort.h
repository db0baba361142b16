#pragma once
// The race screen's comfort settings (core/ComfortOptions.h), on its UI root: the signals that tell
// apart by red and green alone (gas and brake, the brake reminder, the score and time arrows, ticks)
// take a palette that every kind of colour vision tells apart, and the screen's text grows. Both follow
// the settings at once (ComfortChanged), also in the middle of a race.
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace eng {
class UIRoot;
class UIWidget;
}  // namespace eng

class HudComfort : public eng::Component {
public:
    std::vector<eng::Handle<eng::GameObject>> signals;  // widgets whose colour is a red or green signal

    void awake() override;
    void start() override;
    void apply();

    // The colour-safe counterpart of one of the screen's signal colours (same alpha); others as they are.
    static glm::vec4 colourSafe(const glm::vec4& colour);

private:
    eng::Handle<eng::UIRoot> root_;
    std::vector<std::pair<eng::Handle<eng::UIWidget>, glm::vec4>> designed_;  // each signal's own colour
};
