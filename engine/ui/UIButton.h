#pragma once
// Makes the widget on its object a button: it takes touches, tints the widget while held (and while
// disabled), draws it slightly smaller while held, and on a click calls the operations of its `onClick`
// list. Other components of the object get the press, drag and click events as well.
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UIEvents.h"
#include "engine/ui/UIWidget.h"

namespace eng {

class UIButton : public UIComponent {
public:
    UIButton() : UIComponent(UIKind::Button) {}

    bool isEnabled = true;                              // false: disabled tint, takes no touches
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};  // multiplies the widget's colour while held
    glm::vec4 disabledColor{0.5f, 0.5f, 0.5f, 0.8f};    // ... while disabled
    float pressScale = 0.94f;                           // drawn scale while held (the touch area stays)
    Handle<UIWidget> tintTarget;                        // the widget to tint; empty: the one on this object
    std::vector<UIEventTarget> onClickTargets;          // data "onClick": called on a click

    bool pressed() const { return held_ && over_; }  // a touch is down on it and still over it
    float visualScale() const { return scale_; }

    void onPress(bool down) override;
    void onDrag(GameObject* under) override;
    void onClick() override;
    void onDisable() override;
    void update() override;

private:
    friend class UISystem;
    // During the UI pass: the tint for this pass.
    glm::vec4 currentTint() const;

    bool held_ = false;
    bool over_ = false;
    float scale_ = 1.0f;
};

}  // namespace eng
