/*
 * Connects the race screen's code to its scene objects by name. A short-lived finder does the
 * lookups and find() stores the results as handles, which the show and hide helpers then read.
 * Those helpers do nothing on an empty handle, so find() has to run before they have any effect.
 * The quoted names must match the scene exactly, and a renamed required object stops the load.
 */
#include "race/HUDObjects.h"

#include <fmt/format.h>

#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/World.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITouchBlocker.h"

namespace {

// Holds only references to the world and the root, so it must not outlive the call that creates
// it.
class Finder {
public:
    Finder(eng::World& world, eng::GameObject& root) : world_(world), root_(root) {}

    // The UI root is searched first, so an object inside it wins over one of the same name
    // elsewhere in the scene. Returns null when neither search finds one.
    eng::GameObject* optional(std::string_view name) const {
        if (eng::GameObject* o = eng::findNamedInside(root_.transform(), name)) return o;
        return world_.find(name);
    }
    eng::GameObject& required(std::string_view name) const {
        if (eng::GameObject* o = optional(name)) return *o;
        throw eng::LoadError(
            fmt::format("scene \"{}\": the race screen needs an object \"{}\"", world_.sceneName(), name));
    }
    // `what` is only the readable word for T in the error text. A missing object already throws in
    // the call below, so this message always means that the object exists but lacks the component.
    template <class T>
    T& required(std::string_view name, const char* what) const {
        eng::GameObject& o = required(name);
        if (T* c = o.getComponent<T>()) return *c;
        throw eng::LoadError(
            fmt::format("scene \"{}\": the race screen's \"{}\" needs a {}", world_.sceneName(), name, what));
    }
    // Null covers two cases, no such object and an object without a T, and the caller cannot tell
    // them apart.
    template <class T>
    T* optional(std::string_view name) const {
        eng::GameObject* o = optional(name);
        return o ? o->getComponent<T>() : nullptr;
    }

private:
    eng::World& world_;
    eng::GameObject& root_;
};

}  // namespace

// Because an empty handle is ignored, optional objects can be passed without a test.
void HUDObjects::show(const Object& object, bool visible) {
    if (eng::GameObject* o = object.get()) o->setActive(visible);
}

void HUDObjects::showCountdown(std::string_view text) const {
    if (eng::UILabel* label = countDownText.get()) {
        // The object and the label are switched separately, and hideCountdown() turns both off, so
        // both must be turned on again here.
        label->gameObject().setActive(true);
        label->setEnabled(true);
        label->text.assign(text);
    }
}

void HUDObjects::hideCountdown() const {
    if (eng::UILabel* label = countDownText.get()) {
        label->setEnabled(false);
        label->gameObject().setActive(false);
    }
}

// Handles are filled in order and the first failure throws, so those after it keep their former
// value. Use the object only after a call that returned normally.
void HUDObjects::find(eng::World& world, eng::GameObject& uiRoot) {
    const Finder f(world, uiRoot);
    using eng::UIButton;
    using eng::UILabel;

    hudPanel = &f.required("PanelHUD");
    panel_hud_left = &f.required("Panel_HUD_Left");
    panel_hud_right = &f.required("Panel_HUD_Right");
    button_pause = &f.required("Pause_Button");
    button_selektor = &f.required("Button_Selektor");
    button_siren = &f.required("Button_Siren");
    countDownText = &f.required<UILabel>("Countdown", "label");
    scoreText = &f.required<UILabel>("Value_Score", "label");
    speedText = &f.required<UILabel>("Value_Speed", "label");
    panelScore = &f.required("Panel_Score");
    spriteScoreUp1 = &f.required("Sprite_Score_Up_1");
    spriteScoreUp2 = &f.required("Sprite_Score_Up_2");
    panelCash = &f.required("Panel_Cash");
    panelTimeLeft = &f.required("Panel_Time_Left");
    valueTimeLeftPlus = &f.required("Value_TimeLeftPlus");
    speedUpText = &f.required("Label_Speed_Up");
    // Array indices start at 0 but the object names at 1: index 0 takes "WowText_1" and index 3
    // takes "WowText_4".
    for (size_t i = 0; i < wowTexts.size(); ++i)
        wowTexts[i] = &f.required<UILabel>(fmt::format("WowText_{}", i + 1), "label");
    // May stay empty, so code that reads the handle directly must test it.
    arrows = f.optional("left_right_arrows");
    textureDirtyLens = &f.required("Texture_Dirty_Lens");
    spriteWhiteThunder = f.optional("Sprite_White_Thunder");
    spriteCheckFor500 = &f.required("Sprite_check_for_500");
    panel_top_right_money = &f.required("Panel_Top_Right_Money");
    label_top_right_money = &f.required<UILabel>("Label_Top_Right_Money", "label");

    panelAnalogSteer = &f.required("Panel_AnalogSteer");
    panelDigitalSteer = &f.required("Panel_DigitalSteer");
    panelDigitalGasBrake = &f.required("Panel_DigitalGasBrake");
    panelDigitalSteerAutoAcc = &f.required("Panel_DigitalSteerAutoAcc");
    panelWheelSteer = &f.required("Panel_WheelSteer");
    buttonBrakeForAutoAccAnalog = &f.required("Button_BrakeForAutoAccAnalog");
    buttonBrakeForAutoAccDigital = &f.required("Button_BrakeForAutoAccDigital");
    buttonGas = &f.required("Button_GAS");
    buttonBrake = &f.required("Button_BRAKE");

    buttonsPanel = &f.required("Panel_Buttons");
    optionsPanel = &f.required("Panel_Options");
    steeringValue = f.optional<UILabel>("Label_Steering_Value");
    accelerationValue = f.optional<UILabel>("Label_Acceleration_Value");
    panelDailyContinue = &f.required("Panel_Daily_Continue");
    dailyContinueButton = &f.required<UIButton>("Daily_Continue_Button", "button");
    gameOverPanel = &f.required("Panel_GameOver");
    finalScore = &f.required<UILabel>("Label_FINAL_SCORE", "label");
    labelYouScored = &f.required("Label_You_Scored");
    label_your_bonus = &f.required("Label_Your_Daily_Bonus");
    watchAndShareButton = &f.required("WatchAndShare_Button");
    // These two labels and the banner may be absent and the scene still loads, unlike the labels
    // of the final score above.
    bestScoreValue = f.optional<UILabel>("Value_Best_Score");
    totalCashValue = f.optional<UILabel>("Value_Total_Cash");
    newBestBanner = f.optional("Panel_New_Best");

    button_watch_video = &f.required<UIButton>("Vungle_Button_AfterGame", "button");
    label_vungle_button = &f.required<UILabel>("Label_Vungle_Button", "label");
    button_watch_500_video = &f.required<UIButton>("500_Button_AfterGame", "button");
    label_500_button = f.optional<UILabel>("Label_500_Button");
    panel_vungle = &f.required("Panel_Vungle");
    panel_vungle_reward = &f.required("Panel_Vungle_Reward");
    label_vungle_success = &f.required<UILabel>("Label_Vungle_Success", "label");

    // Three handles to one object: the object itself, its sprite and its touch blocker. It must
    // carry both components, or the load fails even though the object was found.
    sprite_black_fader = &f.required("Sprite_Black_Fader");
    faderSprite = &f.required<eng::UISprite>("Sprite_Black_Fader", "sprite");
    faderBlocker = &f.required<eng::UITouchBlocker>("Sprite_Black_Fader", "touch blocker");
}
