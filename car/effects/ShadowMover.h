#pragma once
// Makes its object (a shadow) follow a marker along the road and across it, turning with the marker's
// yaw and roll but keeping its own tilt.
#include "engine/scene/Component.h"

class ShadowMover : public eng::Component {
public:
    eng::Handle<eng::GameObject> dummy;  // the marker, scene data or setDummy
    float shadowFirstRotX = 0;           // this object's X angle at start, degrees

    void setDummy(eng::GameObject* marker) { dummy = marker; }

    void start() override;
    void update() override;
};
