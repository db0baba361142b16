/*
 * Shows and hides the race's hint objects. The arrows fade through a value tween that feeds
 * fadeArrowUpdate() and ends in fadeOutArrowComplete(), while the brake reminder is a sequence
 * started when the crash and brake counters call for it. The help panels are simply hidden when
 * pressed.
 */
#include "race/RaceHints.h"

#include "core/GameStateManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"
#include "race/HUDObjects.h"

void RaceHints::ArrowsFader(float time) {
    eng::GameObject* arrows = ui_.arrows.get();
    if (!arrows || !arrows->activeSelf()) return;
    // The tween can outlast the component, so both callbacks test this handle before touching the
    // object through this.
    const eng::Handle<eng::Component> host = &host_;
    host_.world()
        .tweens()
        .value(ARROWS_ALPHA, 0, time,
               [host, this](float v) {
                   if (host) fadeArrowUpdate(v);
               })
        .onComplete([host, this] {
            if (host) fadeOutArrowComplete();
        });
}

// The arrows fade as a group: a panel on their object if they have one, else their widget.
void RaceHints::fadeArrowUpdate(float param) {
    eng::GameObject* arrows = ui_.arrows.get();
    if (!arrows) return;
    if (eng::UIPanel* panel = arrows->getComponent<eng::UIPanel>())
        panel->alpha = param;
    else if (eng::UIWidget* widget = arrows->getComponent<eng::UIWidget>())
        widget->alpha = param;
}

void RaceHints::fadeOutArrowComplete() {
    HUDObjects::show(ui_.arrows, false);
}

bool RaceHints::brakeReminderDue() {
    const int frequency = GameStateManager::BRAKE_REMINDER_FREQUENCY;
    // The zero test must precede the modulo, which would otherwise divide by zero. Starting at
    // frequency 2, crash 1 is due and raises it to 3; crashes 2 and 3 leave 2 and 0, and crash 4
    // leaves 1, so it is due again. A frequency of 1 never gives remainder 1.
    return GameStateManager::timesCrashed <= 4 && GameStateManager::timesBrakePressed == 0 &&
           frequency != 0 && GameStateManager::timesCrashed % frequency == 1;
}

void RaceHints::startBrakeReminderIfDue() {
    if (!brakeReminderDue()) return;
    host_.startSequence(blinkDontForgetBrakes(panels_.brakeReminder));
    ++GameStateManager::BRAKE_REMINDER_FREQUENCY;
}

// The handle is taken by value so that the coroutine keeps its own copy across its waits.
eng::Sequence RaceHints::blinkDontForgetBrakes(eng::Handle<eng::GameObject> panel) {
    // Pairs of (shown, seconds) after the first half second.
    static constexpr struct {
        bool shown;
        double seconds;
    } STEPS[] = {{true, 0.6}, {false, 0.1}, {true, 0.8}, {false, 0.1}, {true, 0.8 + 1.3}};
    co_await eng::waitSeconds(0.5);
    for (const auto& step : STEPS) {
        HUDObjects::show(panel, step.shown);
        co_await eng::waitSeconds(step.seconds);
    }
    HUDObjects::show(panel, false);
}

void RaceHints::brakeHelperPressed() {
    HUDObjects::show(panels_.brakeHelper, false);
}
void RaceHints::gasHelperPressed() {
    HUDObjects::show(panels_.gasHelper, false);
}
void RaceHints::autoAccHelperPressed() {
    HUDObjects::show(panels_.autoAccHelper, false);
}
