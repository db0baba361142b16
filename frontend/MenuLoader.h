#pragma once
// The loading screen "menu_loader", through which every scene change after the menu passes: it shows
// the localized loading text, waits two short steps so that screen is drawn, then loads the race scene
// of the chosen location ("game", "restart") or the scene that menuToLoad names.
#include <string>

#include "engine/scene/Component.h"

namespace eng {
class UILabel;
}

class MenuLoader : public eng::Component {
public:
    eng::Handle<eng::UILabel> loadingText;  // the loading screen's label (scene data)

    // The scene menuToLoad leads to; empty when it names none.
    static std::string sceneToLoad(const std::string& menuToLoad);

    void awake() override;
    void start() override;

private:
    eng::Sequence loadNext();
};
