#pragma once
// The objects of the race screen that the HUD finds by name when the race scene is created, once: every
// panel, button and label it shows, hides, moves or writes. A missing one is a load error naming it; the
// optional ones (hint arrows, thunder flash, the option value labels, the results' best score and cash
// total) are left empty.
#include <array>
#include <string_view>

#include "engine/scene/Component.h"

namespace eng {
class UIButton;
class UILabel;
class UISprite;
class UITouchBlocker;
class UIWidget;
}  // namespace eng

struct HUDObjects {
    using Object = eng::Handle<eng::GameObject>;

    // In-race display.
    Object hudPanel;                                    // "PanelHUD"
    Object panel_hud_left, panel_hud_right;             // "Panel_HUD_Left", "Panel_HUD_Right"
    Object button_pause;                                // "Pause_Button"
    Object button_selektor, button_siren;               // "Button_Selektor", "Button_Siren"
    eng::Handle<eng::UILabel> countDownText;            // "Countdown"
    eng::Handle<eng::UILabel> scoreText, speedText;     // "Value_Score", "Value_Speed"
    Object panelScore, spriteScoreUp1, spriteScoreUp2;  // "Panel_Score", "Sprite_Score_Up_1", "_2"
    Object panelCash, panelTimeLeft;                    // "Panel_Cash", "Panel_Time_Left"
    Object valueTimeLeftPlus, speedUpText;              // "Value_TimeLeftPlus", "Label_Speed_Up"
    std::array<eng::Handle<eng::UILabel>, 4> wowTexts;  // "WowText_1" .. "WowText_4"
    Object arrows;                                      // "left_right_arrows", optional
    Object textureDirtyLens, spriteWhiteThunder, spriteCheckFor500;  // the thunder flash is optional
    Object panel_top_right_money;                                    // "Panel_Top_Right_Money"
    eng::Handle<eng::UILabel> label_top_right_money;

    // Control panels of the steering schemes.
    Object panelAnalogSteer, panelDigitalSteer, panelDigitalGasBrake, panelDigitalSteerAutoAcc,
        panelWheelSteer;
    Object buttonBrakeForAutoAccAnalog, buttonBrakeForAutoAccDigital;
    Object buttonGas, buttonBrake;  // "Button_GAS", "Button_BRAKE"

    // Pause menu, options, continue offer, results.
    Object buttonsPanel, optionsPanel;                           // "Panel_Buttons", "Panel_Options"
    eng::Handle<eng::UILabel> steeringValue, accelerationValue;  // "Label_Steering_Value", ..., optional
    Object panelDailyContinue;                                   // "Panel_Daily_Continue"
    eng::Handle<eng::UIButton> dailyContinueButton;              // "Daily_Continue_Button"
    Object gameOverPanel;                                        // "Panel_GameOver"
    eng::Handle<eng::UILabel> finalScore;                        // "Label_FINAL_SCORE"
    Object labelYouScored, label_your_bonus;  // "Label_You_Scored", "Label_Your_Daily_Bonus"
    Object watchAndShareButton;               // "WatchAndShare_Button"
    eng::Handle<eng::UILabel> bestScoreValue,
        totalCashValue;    // "Value_Best_Score", "Value_Total_Cash", optional
    Object newBestBanner;  // "Panel_New_Best", optional

    // Rewarded videos on the results screen.
    eng::Handle<eng::UIButton> button_watch_video;      // "Vungle_Button_AfterGame"
    eng::Handle<eng::UILabel> label_vungle_button;      // "Label_Vungle_Button"
    eng::Handle<eng::UIButton> button_watch_500_video;  // "500_Button_AfterGame"
    eng::Handle<eng::UILabel> label_500_button;         // "Label_500_Button", optional
    Object panel_vungle, panel_vungle_reward;           // "Panel_Vungle", "Panel_Vungle_Reward"
    eng::Handle<eng::UILabel> label_vungle_success;     // "Label_Vungle_Success"

    // The black screen cover.
    Object sprite_black_fader;                      // "Sprite_Black_Fader"
    eng::Handle<eng::UISprite> faderSprite;         // its picture
    eng::Handle<eng::UITouchBlocker> faderBlocker;  // its touch blocker

    // Finds them all under `uiRoot` (inactive ones too), then in the whole scene; throws LoadError naming
    // the first required object that is missing or lacks the component the screen needs.
    void find(eng::World& world, eng::GameObject& uiRoot);

    // Shows or hides an object (nothing when it is gone).
    static void show(const Object& object, bool visible);
    // The countdown label: shown and enabled with this text; or hidden and disabled.
    void showCountdown(std::string_view text) const;
    void hideCountdown() const;
};
