#pragma once
// The quiet word an online feature gives when there is no network: one line at the bottom of the menu
// for a few seconds, then it fades. Each feature says it once in a run (the promotions when their list
// could not be fetched, the game services when a sign-in the player asked for failed), and nothing waits
// on it: the menu goes on as before.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace eng {
class UILabel;
class UIPanel;
class World;
}  // namespace eng

class OfflineNotice : public eng::Component {
public:
    static constexpr double SHOWN_SECONDS = 4.0;  // real time, before it fades
    static constexpr float FADE_SECONDS = 0.5f;

    eng::Handle<eng::UILabel> text;  // "Offline_Notice_Text" inside the notice unless the scene sets it

    static inline std::vector<std::string> said;  // the keys told in this run, class-wide

    // Shows the text of `key` on the scene's notice, unless that was said already in this run.
    static void tell(eng::World& world, const std::string& key);

    void awake() override;

private:
    void show(const std::string& key);
    eng::Sequence hideLater();

    eng::Handle<eng::UIPanel> panel_;
};
