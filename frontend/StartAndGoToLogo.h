#pragma once
// The start scene's one component: picks the lowest graphics quality, waits 0.4 s, then loads the
// logo scene "brevant".
#include "engine/scene/Component.h"

class StartAndGoToLogo : public eng::Component {
public:
    void awake() override;
    void start() override;

private:
    eng::Sequence goToLogo();
};
