#pragma once
// The frame-rate counter of FrameRate writing into a label given by the scene instead of the one on its
// own object.
#include "engine/scene/Component.h"

namespace eng {
class UILabel;
}

class FrameRate_GUIText : public eng::Component {
public:
    float updateInterval = 0.5f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    eng::Handle<eng::UILabel> fpsText;  // scene data

    void start() override;
    void update() override;
};
