#pragma once
// The score of a race: every overtaken car is worth scoreMultiplier points, shown as a "+10" that rises
// from where the car was passed; the score and speed labels, rewritten at most every 0.15 s; and the
// speed-up schedule (6 s, then every 15 s of game time: 17 more speed and a blinking label).
//
// The texts of overtakes in quick succession would sit on one another, so a new one pushes the rising
// texts above it up until they clear it. After a crash the speed shown runs down to nothing and no
// speed-up label blinks over the finished race.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace eng {
class UILabel;
class UIWidget;
}  // namespace eng
class CarMover;
struct HUDObjects;

class RaceScoring {
public:
    static constexpr float PARKED_X = 5000;           // UI units: an idle overtake text sits off screen
    static constexpr float WOW_START_Y = -330;        // UI units
    static constexpr float WOW_RISE = 80;             // UI units
    static constexpr float WOW_SPEED = 55;            // UI units per second
    static constexpr float GUI_REFRESH = 0.15f;       // seconds between label rewrites
    static constexpr double FIRST_SPEED_UP_WAIT = 6;  // seconds of game time
    static constexpr double SPEED_UP_INTERVAL = 15;   // seconds of game time
    static constexpr float SPEED_UP_AMOUNT = 17;      // speed units
    static constexpr float SPEED_UP_BLINK = 0.33f;    // seconds per blink phase
    static constexpr int SPEED_UP_BLINKS = 7;
    static constexpr float WOW_GAP = 1.05f;             // texts' heights, as fractions of their font size
    static constexpr float CRASH_SPEED_FALL = 3.5f;     // the shown speed falls by this share per second...
    static constexpr float CRASH_SPEED_FALL_MIN = 150;  // ... and by at least this many units per second

    // `host` runs the rising texts and the schedule; `ui` holds the labels; `car` is sped up; `score` is
    // the race's running score (HUDManager.curScore).
    RaceScoring(eng::Component& host, const HUDObjects& ui, const eng::Handle<CarMover>& car, float& score)
        : host_(host), ui_(ui), car_(car), score_(score) {}

    int curWowTextNo = 0;
    glm::vec4 yellowColorWow{1.0f, 0.78f, 0.0f, 1.0f};
    float canUpdateGUITextsTimer = 0;  // seconds
    bool canUpdateGUITexts = false;
    float speed = 0;  // the player's car speed, copied each fixed step

    // Score 0, texts parked, the display timer cleared (race start).
    void resetRaceFigures();
    // One overtake: posX is the world X of the car passed, carSpeed the player's speed then.
    void playWow(float posX, float carSpeed);
    int selectEmptyWowText();
    void animateWow(eng::UILabel* wowLabel, eng::UIWidget* wowWidget, eng::GameObject& wowTransform,
                    float posX, float startPosY, std::string_view wowText, const glm::vec4& newColor);
    // Rises `amount` at `speed` units per second, slowing over the last 10, fading; then parks it.
    eng::Sequence moveWow(eng::Handle<eng::GameObject> wowTransform, eng::Handle<eng::UIWidget> curWowWidget,
                          eng::Handle<eng::UILabel> curWowText, float amount, float speed);
    void wowFinished(eng::UILabel* curWowText, eng::GameObject& wowTransform);
    // Every fixed step: the labels at most every 0.15 s.
    void fixedStep(float dt);
    // Texts that overlap one below them move up until they clear it, the lowest first; of two at one
    // height `first` counts as the lower (the one just started).
    void clearWowOverlaps(int first);
    eng::Sequence speedUpManager();
    eng::Sequence playSpeedUpText();

private:
    int wowIndex(const eng::UILabel* label) const;  // -1 when not one of the four

    eng::Component& host_;
    const HUDObjects& ui_;
    const eng::Handle<CarMover>& car_;
    float& score_;
    float wowLift_[4] = {};  // UI units each text was pushed up while rising, for its sequences' targets
};
