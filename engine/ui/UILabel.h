#pragma once
// Text in a box: the label's rectangle (width x height at its pivot) holds the text, aligned left,
// centred or right and centred vertically. The text is `text`, or when `key` is set the text of that key
// in the current language. The text's colour is the widget's colour. Its texture is rendered again only
// when the text, the size, the colour or the style change; alpha fades cost nothing.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/FieldCodec.h"
#include "engine/ui/UIWidget.h"

namespace eng {

ENG_ENUM(UITextAlign, Left, Center, Right)

class UILabel : public UIWidget {
public:
    std::string text;        // shown when `key` is empty
    std::string key;         // localization key ("label_go"); wins over `text`
    float fontSize = 32.0f;  // UI units (times its root's textScale)
    bool bold = false;
    UITextAlign alignment = UITextAlign::Center;  // of the text in the box, and of its lines
    float outline = 0.0f;                         // outline thickness, UI units; 0 = none
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 shadowOffset{0.0f};  // drop shadow, UI units right (+x) and up (+y); 0 = none
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.6f};
    float maxWidth = 0.0f;  // UI units; longer lines wrap; 0 = break only at '\n'

    // What the label shows now: `text`, or the localized text of `key` (resolved in the UI pass).
    const std::string& displayedText() const { return key.empty() ? text : localized_; }
    glm::vec2 textSize() const { return textSize_; }  // UI units of the drawn text; 0 until drawn
    int renderCount() const { return renderCount_; }  // how many times its texture was rendered

protected:
    void prepare(const Localization& texts) override;
    void draw(UIDrawContext& dc) override;

private:
    friend class UISystem;
    std::string localized_;  // the text of `resolvedKey_`
    std::string resolvedKey_;
    const Localization* resolvedFrom_ = nullptr;  // null: not resolved yet
    uint64_t resolvedStamp_ = 0;                  // its stamp then (the language and tables)
    int textSlot_ = -1;                           // the system's text texture for this label
    glm::vec2 textSize_{0.0f};
    int renderCount_ = 0;
};

}  // namespace eng
