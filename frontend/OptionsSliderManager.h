#pragma once
// The volume panel of the menu's options dialog and of the race's options screen: two sliders (effects
// and music), each with an on switch. The sliders show the sound manager's volumes and change them at
// once; switching a channel off silences it and hides its slider, switching it on brings back the
// volume it had when the panel started (0.75 when that was 0). For its first second after starting,
// slider and switch events are ignored, so setting the controls up changes nothing.
//
// The sliders, foregrounds and switches are found by their object names inside the panel ("Slider_Sound",
// "Slider_Sound_Foreground", "Toggle_Sound", and the same for Music) unless the scene sets them.
#include <string_view>

#include "core/GameEnums.h"
#include "engine/scene/Component.h"

namespace eng {
class UISlider;
class UISprite;
class UIToggle;
}  // namespace eng
class SoundManager;

class OptionsSliderManager : public eng::Component {
public:
    static constexpr float DEFAULT_VOLUME = 0.75f;  // a channel switched on from silence
    static constexpr double INIT_GUARD = 1.0;       // seconds of real time

    eng::Handle<eng::UISlider> soundSlider, musicSlider;
    eng::Handle<eng::UISprite> soundSliderForeground, musicSliderForeground;
    eng::Handle<eng::UIToggle> soundCheckBox, musicCheckBox;
    eng::Handle<SoundManager> soundManager;
    float lastSoundVolume = 0;
    float lastMusicVolume = 0;
    bool musicInitialized = false;

    void awake() override;
    void start() override;
    void onEnable() override;

    // Sets the controls to the current volumes and starts the one-second guard.
    void initSliders();
    void SoundSliderChanged();
    void MusicSliderChanged();
    void SfxActivated();
    void MusicActivated();
    // The switches' change events: on calls the Activated handler, off silences the channel.
    void SfxToggleChanged();
    void MusicToggleChanged();

    // The stored steering mode for a controller mode: "TILT", "TOUCH" or "WHEEL".
    static std::string_view steeringModeText(ControllerMode mode);

private:
    eng::Sequence setMusicInitialized();
    void activate(eng::UISlider* slider, float lastVolume, bool music);
    void switchOff(eng::UISlider* slider, bool music);
    void setVolume(bool music, float volume);

    bool slidersSet_ = false;
};
