#pragma once
// The race's hints: the steering hint arrows faded out after the countdown, the blinking "don't forget
// your brakes" reminder early in the player's career, and the help panels that close when tapped.
#include "engine/scene/Component.h"

class HUDManager;

class RaceHints {
public:
    static constexpr float ARROWS_ALPHA = 0.6f;

    explicit RaceHints(HUDManager& hud) : hud_(hud) {}

    // Only while the arrows are active: alpha 0.6 to 0 over `time` game seconds, then deactivated.
    void ArrowsFader(float time);
    void fadeArrowUpdate(float param);
    void fadeOutArrowComplete();

    // The reminder is due when the player has crashed at most 4 times, never braked, and the crash count
    // modulo the reminder frequency is 1; then the frequency grows by one.
    static bool brakeReminderDue();
    void startBrakeReminderIfDue();
    // Blinks the panel: 0.5 s off, 0.6 on, 0.1 off, 0.8 on, 0.1 off, 2.1 on, then hidden (game time).
    eng::Sequence blinkDontForgetBrakes(eng::Handle<eng::GameObject> panel);

    void brakeHelperPressed();
    void gasHelperPressed();
    void autoAccHelperPressed();

private:
    HUDManager& hud_;
};
