#pragma once
// The black screen cover of the race ("Sprite_Black_Fader"): darkened under every dialog, faded out
// after the countdown and on resume, drawn at the dialogs' depth.
#include <cstdint>

#include "engine/scene/Handle.h"

namespace eng {
class Component;
}
struct HUDObjects;

class ScreenCover {
public:
    static constexpr float DARK_ALPHA = 0.75f;   // the cover under a dialog
    static constexpr float MODAL_LEVEL_1 = 50;   // its drawing depth
    static constexpr float MODAL_LEVEL_2 = 255;  // ... with the reward dialog up

    // `host` runs the fades (the race screen's component); `ui` holds the cover's objects.
    ScreenCover(eng::Component& host, const HUDObjects& ui) : host_(host), ui_(ui) {}

    void enableFader();   // the object active, its picture enabled
    void disableFader();  // the picture disabled, the object inactive
    // 0 to the dark alpha over `time` seconds of game time, the cover enabled first.
    void fadeBlackIn(float time);
    // From the dark alpha (whatever it shows now) to 0 over `time` real seconds, then disabled.
    void fadeBlackOut(float time);
    void fadeBlackUpdate(float param);  // black with alpha param
    void showDark();                    // enabled and dark at once, any fade stopped
    void setModalLevel(float to);       // drawing depth
    void setTouchBlock(bool on);        // its touch blocker

private:
    void cancelFade();

    eng::Component& host_;
    const HUDObjects& ui_;
    uint32_t fade_ = 0;  // the running fade, replaced by the next one so two never fight over the cover
};
