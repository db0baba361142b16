#include "race/RaceHints.h"

#include "core/GameStateManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"
#include "race/HUDManager.h"

void RaceHints::ArrowsFader(float time) {
    eng::GameObject* arrows = hud_.ui.arrows.get();
    if (!arrows || !arrows->activeSelf()) return;
    const eng::Handle<HUDManager> hud = &hud_;
    hud_.world()
        .tweens()
        .value(ARROWS_ALPHA, 0, time,
               [hud](float v) {
                   if (HUDManager* h = hud.get()) h->fadeArrowUpdate(v);
               })
        .onComplete(&hud_, "fadeOutArrowComplete");
}

// The arrows fade as a group: a panel on their object if they have one, else their widget.
void RaceHints::fadeArrowUpdate(float param) {
    eng::GameObject* arrows = hud_.ui.arrows.get();
    if (!arrows) return;
    if (eng::UIPanel* panel = arrows->getComponent<eng::UIPanel>())
        panel->alpha = param;
    else if (eng::UIWidget* widget = arrows->getComponent<eng::UIWidget>())
        widget->alpha = param;
}

void RaceHints::fadeOutArrowComplete() {
    HUDManager::show(hud_.ui.arrows, false);
}

bool RaceHints::brakeReminderDue() {
    const int frequency = GameStateManager::BRAKE_REMINDER_FREQUENCY;
    return GameStateManager::timesCrashed <= 4 && GameStateManager::timesBrakePressed == 0 &&
           frequency != 0 && GameStateManager::timesCrashed % frequency == 1;
}

void RaceHints::startBrakeReminderIfDue() {
    if (!brakeReminderDue()) return;
    hud_.startSequence(blinkDontForgetBrakes(hud_.panel_dont_forget_brakes_middle));
    ++GameStateManager::BRAKE_REMINDER_FREQUENCY;
}

eng::Sequence RaceHints::blinkDontForgetBrakes(eng::Handle<eng::GameObject> panel) {
    // Pairs of (shown, seconds) after the first half second.
    static constexpr struct {
        bool shown;
        double seconds;
    } STEPS[] = {{true, 0.6}, {false, 0.1}, {true, 0.8}, {false, 0.1}, {true, 0.8 + 1.3}};
    co_await eng::waitSeconds(0.5);
    for (const auto& step : STEPS) {
        HUDManager::show(panel, step.shown);
        co_await eng::waitSeconds(step.seconds);
    }
    HUDManager::show(panel, false);
}

void RaceHints::brakeHelperPressed() {
    HUDManager::show(hud_.panel_brake_helper, false);
}
void RaceHints::gasHelperPressed() {
    HUDManager::show(hud_.panel_gas_helper, false);
}
void RaceHints::autoAccHelperPressed() {
    HUDManager::show(hud_.panel_auto_acc_helper, false);
}
