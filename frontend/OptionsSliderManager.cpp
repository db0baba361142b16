/*
 * Keeps two volume channels, sound and music, in step with their sliders and switches. initSliders
 * copies the static SoundManager volumes into the controls, remembers them as the values to
 * restore, and starts a timed guard. Until the guard sets musicInitialized, the change handlers
 * return without touching a volume. After that, slider events go straight to setVolume, while
 * switch events pass through activate or switchOff, which also show or hide the slider.
 */
#include "frontend/OptionsSliderManager.h"

#include "audio/SoundManager.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToggle.h"

ENG_COMPONENT(OptionsSliderManager) {
    t.field("soundSlider", &OptionsSliderManager::soundSlider);
    t.field("musicSlider", &OptionsSliderManager::musicSlider);
    t.field("soundSliderForeground", &OptionsSliderManager::soundSliderForeground);
    t.field("musicSliderForeground", &OptionsSliderManager::musicSliderForeground);
    t.field("soundCheckBox", &OptionsSliderManager::soundCheckBox);
    t.field("musicCheckBox", &OptionsSliderManager::musicCheckBox);
    t.state("lastSoundVolume", &OptionsSliderManager::lastSoundVolume);
    t.state("lastMusicVolume", &OptionsSliderManager::lastMusicVolume);
    t.state("musicInitialized", &OptionsSliderManager::musicInitialized);
    t.operation("initSliders", &OptionsSliderManager::initSliders);
    t.operation("SoundSliderChanged", &OptionsSliderManager::SoundSliderChanged);
    t.operation("MusicSliderChanged", &OptionsSliderManager::MusicSliderChanged);
    t.operation("SfxActivated", &OptionsSliderManager::SfxActivated);
    t.operation("MusicActivated", &OptionsSliderManager::MusicActivated);
    t.operation("SfxToggleChanged", &OptionsSliderManager::SfxToggleChanged);
    t.operation("MusicToggleChanged", &OptionsSliderManager::MusicToggleChanged);
}

std::string_view OptionsSliderManager::steeringModeText(ControllerMode mode) {
    switch (mode) {
        case ControllerMode::ANALOG:
            return "TILT";
        case ControllerMode::DIGITAL:
            return "TOUCH";
        case ControllerMode::WHEEL:
            return "WHEEL";
    }
    // Reached only by a value outside the three cases, which then reads as tilt.
    return "TILT";
}

void OptionsSliderManager::awake() {
    eng::Transform& root = transform();
    eng::findInside(soundSlider, root, "Slider_Sound");
    eng::findInside(musicSlider, root, "Slider_Music");
    eng::findInside(soundSliderForeground, root, "Slider_Sound_Foreground");
    eng::findInside(musicSliderForeground, root, "Slider_Music_Foreground");
    eng::findInside(soundCheckBox, root, "Toggle_Sound");
    eng::findInside(musicCheckBox, root, "Toggle_Music");
}

void OptionsSliderManager::start() {
    if (!slidersSet_) initSliders();
}

// A panel hidden before its guard ran out (a dialog closed at once) gets the guard again when it shows.
void OptionsSliderManager::onEnable() {
    // Before the first initSliders there is nothing to resume, since slidersSet_ is still false;
    // start sets up the controls and the guard.
    if (slidersSet_ && !musicInitialized) startSequence(setMusicInitialized());
}

void OptionsSliderManager::initSliders() {
    slidersSet_ = true;
    // Despite its name this flag gates both channels. It must drop before the controls are set
    // below, so that a change event raised by setValue cannot write a volume back.
    musicInitialized = false;
    if (eng::GameObject* o = world().find("SoundManager")) soundManager = o->getComponent<SoundManager>();
    const float sound = SoundManager::soundVolume, music = SoundManager::musicVolume;
    auto set = [](eng::UISlider* slider, eng::UIToggle* toggle, float volume) {
        if (slider) {
            slider->setValue(volume);
            // A silent channel starts with its slider hidden and its switch off, the same state
            // that switchOff leaves behind.
            slider->gameObject().setActive(volume > 0);
        }
        if (toggle) toggle->setValue(volume > 0);
    };
    set(soundSlider.get(), soundCheckBox.get(), sound);
    set(musicSlider.get(), musicCheckBox.get(), music);
    // These are written here and not when a slider moves. Starting at 0.4, dragging to 0.9 and
    // switching off and on again gives 0.4.
    lastSoundVolume = sound;
    lastMusicVolume = music;
    // A guard left from an earlier call would end too soon and open the handlers early, so it is
    // stopped before a new full one starts.
    stopAllSequences();
    startSequence(setMusicInitialized());
}

// On real time: the race's options screen is shown while the world is frozen.
eng::Sequence OptionsSliderManager::setMusicInitialized() {
    co_await eng::waitRealSeconds(INIT_GUARD);
    musicInitialized = true;
}

// The one place where the handlers write a volume; music selects the channel, true for music and
// false for sound.
void OptionsSliderManager::setVolume(bool music, float volume) {
    SoundManager* sm = soundManager.get();
    if (!sm) {
        // Without a sound manager in the scene the volumes still change for the next one.
        (music ? SoundManager::musicVolume : SoundManager::soundVolume) = volume;
        return;
    }
    if (music)
        sm->setMusicVolume(volume);
    else
        sm->setSoundVolume(volume);
}

void OptionsSliderManager::SoundSliderChanged() {
    if (!musicInitialized) return;
    if (eng::UISlider* s = soundSlider.get()) setVolume(false, s->value);
}

void OptionsSliderManager::MusicSliderChanged() {
    if (!musicInitialized) return;
    if (eng::UISlider* s = musicSlider.get()) setVolume(true, s->value);
}

void OptionsSliderManager::activate(eng::UISlider* slider, float lastVolume, bool music) {
    if (!musicInitialized) return;
    // A remembered 0.4 comes back as 0.4, but a remembered 0 becomes 0.75, as switching on must
    // not leave the channel silent.
    const float volume = lastVolume <= 0 ? DEFAULT_VOLUME : lastVolume;
    if (slider) {
        slider->gameObject().setActive(true);
        slider->setValue(volume);
    }
    // Called outside the slider check, so the channel comes back on even in a panel that has no
    // slider.
    setVolume(music, volume);
}

// Leaves the remembered volume alone, so a later activate can restore it.
void OptionsSliderManager::switchOff(eng::UISlider* slider, bool music) {
    if (!musicInitialized) return;
    if (slider) slider->gameObject().setActive(false);
    setVolume(music, 0);
}

void OptionsSliderManager::SfxActivated() {
    activate(soundSlider.get(), lastSoundVolume, false);
}

void OptionsSliderManager::MusicActivated() {
    activate(musicSlider.get(), lastMusicVolume, true);
}

// The switch's value is read as it stands after the change, so true means the channel has just
// been turned on. During the guard both branches do nothing, because activate and switchOff check
// it themselves.
void OptionsSliderManager::SfxToggleChanged() {
    eng::UIToggle* toggle = soundCheckBox.get();
    if (!toggle) return;
    if (toggle->value)
        SfxActivated();
    else
        switchOff(soundSlider.get(), false);
}

void OptionsSliderManager::MusicToggleChanged() {
    eng::UIToggle* toggle = musicCheckBox.get();
    if (!toggle) return;
    if (toggle->value)
        MusicActivated();
    else
        switchOff(musicSlider.get(), true);
}
