#pragma once
// A frame-rate counter for developers: twice a second the UI label on its object shows the average
// frames per second since the last update, weighted by the time scale ("59.8 fps"; a frozen game shows
// about 0.0 fps). It counts real frame time, so it keeps updating while the game is paused.
#include "engine/scene/Component.h"

namespace eng {
class UILabel;
}

class FrameRate : public eng::Component {
public:
    float updateInterval = 0.5f;        // seconds
    float accum = 0;                    // sum of per-frame rates since the last update
    int frames = 0;                     // frames counted since the last update
    float timeleft = 0;                 // seconds until the next update
    eng::Handle<eng::UILabel> fpsText;  // the label on this object, taken at start

    void start() override;
    void update() override;

    // One frame of counting; writes the text into `label` when an update is due. Shared with
    // FrameRate_GUIText.
    static void count(float& accum, int& frames, float& timeleft, float updateInterval, float frameSeconds,
                      float timeScale, eng::UILabel* label);
};
