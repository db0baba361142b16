#pragma once
// A hint that names the player's controls. After a key or gamepad press (and at the start, on the
// desktop) it shows a localized text with the first key or gamepad control of each of its actions filled
// in ("← → change lane, ↓ brake"); after a touch, the touch text ("Tap left or right to change lanes").
// It sits next to a UILabel and sets the label's key or text, again only when the device used last or
// the language changes.
#include <string>
#include <vector>

#include "engine/input/ActionMap.h"
#include "engine/input/InputCodes.h"
#include "engine/scene/Component.h"

namespace eng {
class UILabel;
}

class ControlHintLabel : public eng::Component {
public:
    // Scene data ------------------------------------------------------------------------------------------
    std::string touchKey;              // the touch text's localization key
    std::string controlsKey;           // the text with %1, %2, ... for the controls
    std::vector<std::string> actions;  // whose first key or control fills %1, %2, ... in turn (at most 4)
    static constexpr size_t kMaxActions = 4;

    // The device whose controls the label shows now.
    eng::InputDevice shownFor = eng::InputDevice::Touch;

    void start() override;
    void update() override;

private:
    void show(eng::InputDevice device);

    eng::Handle<eng::UILabel> label_;
    std::vector<eng::ActionId> ids_;
    uint64_t languageStamp_ = 0;
    bool shown_ = false;
};
