#pragma once
// The logo screen's entrance: the panel on its object fades in over fadeTime seconds of real time while
// the logo grows from 92 % to its full size.
#include "engine/scene/Component.h"

class LogoIntro : public eng::Component {
public:
    float fadeTime = 0.6f;  // seconds
    float elapsed = 0;

    void start() override;
    void update() override;
};
