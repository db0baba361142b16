#pragma once
// The race's hints: the steering hint arrows faded out after the countdown, the blinking "don't forget
// your brakes" reminder early in the player's career, and the help panels that close when tapped.
#include "engine/scene/Component.h"

struct HUDObjects;

class RaceHints {
public:
    static constexpr float ARROWS_ALPHA = 0.6f;

    // The panels a race screen's data names (the reminder, the three help panels).
    struct Panels {
        const eng::Handle<eng::GameObject>& brakeReminder;
        const eng::Handle<eng::GameObject>& brakeHelper;
        const eng::Handle<eng::GameObject>& gasHelper;
        const eng::Handle<eng::GameObject>& autoAccHelper;
    };
    // `host` runs the fade and the blinking; `ui` holds the arrows.
    RaceHints(eng::Component& host, const HUDObjects& ui, Panels panels)
        : host_(host), ui_(ui), panels_(panels) {}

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
    eng::Component& host_;
    const HUDObjects& ui_;
    Panels panels_;
};
