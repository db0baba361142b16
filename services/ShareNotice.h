#pragma once
// The short notice after a screenshot was shared on the desktop (model "ui/share_notice"): a card that
// drops in at the top of the screen with a title, the file's path and a note, stays for a few seconds
// and fades away, then removes itself. It takes no touches, so the race screen stays usable under it.
#include <string>

#include "engine/scene/Component.h"

namespace eng {
class UILabel;
class UIPanel;
}  // namespace eng

class ShareNotice : public eng::Component {
public:
    float showFor = 4;        // real seconds on screen, the fade included
    float slideTime = 0.25f;  // real seconds to drop in
    float fadeTime = 0.5f;    // real seconds to fade out at the end
    float shownFor = 0;       // real seconds since the last show

    // Shows the texts (an empty one leaves its line blank) and starts the clock again.
    void show(std::string title, std::string detail, std::string note);

    void awake() override;
    void update() override;

private:
    eng::UIPanel* panel_ = nullptr;
    eng::UILabel *title_ = nullptr, *detail_ = nullptr, *note_ = nullptr;
    float restY_ = 0;
};
