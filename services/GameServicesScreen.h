#pragma once
// The desktop game services' own screens, one component for both models: the leaderboard
// ("ui/game_services_leaderboard": the player's best race scores, place, score and date, the newest
// one marked) and the achievements ("ui/game_services_achievements": the five, each unlocked with its
// date or locked with the score it needs). Opened by DesktopGameServices over whatever scene is up;
// the close button and the back key close it.
#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace eng {
class UILabel;
class UIPanel;
class UISprite;
}  // namespace eng
class DesktopGameServices;

ENG_ENUM(GameServicesScreenKind, Leaderboard, Achievements)

class GameServicesScreen : public eng::Component {
public:
    GameServicesScreenKind kind = GameServicesScreenKind::Leaderboard;
    float fadeTime = 0.2f;  // real seconds to fade in and out

    // Fills the screen from the services' store and fades it in.
    void open(DesktopGameServices& services);
    void closePressed();  // fades out, then the screen removes itself
    bool closing() const { return closing_; }
    void detach() { services_ = nullptr; }

    int rowsShown() const { return rowsShown_; }  // for the trace and the tests

    void awake() override;
    void update() override;

private:
    void fillLeaderboard();
    void fillAchievements();

    DesktopGameServices* services_ = nullptr;
    eng::UIPanel* panel_ = nullptr;
    eng::UILabel* player_ = nullptr;
    eng::UILabel* summary_ = nullptr;   // "3 / 5", achievements only
    eng::GameObject* empty_ = nullptr;  // "no scores yet", leaderboard only
    struct Row {
        eng::GameObject* object = nullptr;
        eng::UISprite* back = nullptr;
        eng::GameObject* trophy = nullptr;    // achievements: shown when unlocked
        eng::GameObject* lock = nullptr;      // ... and this one while locked
        std::array<eng::UILabel*, 3> text{};  // place, score, date / name, goal, state
    };
    std::vector<Row> rows_;
    float shown_ = 0;  // real seconds since open
    float closingFor_ = 0;
    bool closing_ = false;
    int rowsShown_ = 0;
};
