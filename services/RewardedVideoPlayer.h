#pragma once
// The desktop network's rewarded video: a 6 s advert for "Harbour Run", another of the maker's games,
// played full screen over the game from the model "ui/rewarded_video" (generated pictures and its own
// soundtrack, moved here frame by frame). A harbour at sunset scrolls by while the player's speedboat
// overtakes a rival between the buoys; the title pops in; the last seconds show the game's end card.
//
// A bar in the corner counts the seconds down to the reward; the close button appears after
// `closableAfter` seconds. Closing before the end earns nothing; after the end the bar gives way to
// "reward earned" and closing pays out. Everything runs on real time (the race is frozen behind its dialogs),
// and the game's own sounds are ducked while the video is up.
#include <array>

#include "engine/scene/Component.h"

namespace eng {
class UILabel;
class UIPanel;
class UISprite;
class UIWidget;
}  // namespace eng
class DesktopAdNetwork;

class RewardedVideoPlayer : public eng::Component {
public:
    float duration = 6;       // real seconds to the reward
    float closableAfter = 3;  // real seconds before the close button shows
    float duckVolume = 0.2f;  // the game's sounds while the video is up
    float elapsed = 0;        // real seconds shown so far
    bool finished = false;    // watched to the end: closing now pays out

    bool closable() const { return elapsed >= closableAfter; }
    void closePressed();  // the close button, or the back key once it shows

    // The network that showed the video; it hears the close. detach(): the network is gone.
    void attach(DesktopAdNetwork& network) { network_ = &network; }
    void detach() { network_ = nullptr; }

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    static constexpr int kSpray = 8;
    template <class T = eng::GameObject>
    T& part(const char* name);
    void animate(float t);
    static void coverWorld(bool covered);

    DesktopAdNetwork* network_ = nullptr;
    bool closed_ = false;
    int shownSeconds_ = -1;  // the number on the ring now

    eng::GameObject *boat_ = nullptr, *rival_ = nullptr, *title_ = nullptr, *sun_ = nullptr;
    eng::GameObject *closeButton_ = nullptr, *timer_ = nullptr, *timerDone_ = nullptr;
    std::array<eng::GameObject*, 2> skyline_{}, farWaves_{}, nearWaves_{};
    std::array<eng::GameObject*, 3> buoys_{};
    std::array<eng::UIWidget*, kSpray> spray_{};
    eng::UIWidget *titleWidget_ = nullptr, *tagline_ = nullptr;
    eng::UIWidget* closeWidget_ = nullptr;
    eng::UIPanel* endCard_ = nullptr;
    eng::UISprite* timerBar_ = nullptr;
    eng::UILabel* timerLabel_ = nullptr;
    eng::GameObject* endIcon_ = nullptr;
};
