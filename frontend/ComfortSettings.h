#pragma once
// Reading and storing the comfort settings (core/ComfortOptions.h) through the save layer. Each change
// is stored and flushed at once, then takes effect (the battery saver's cap, ComfortChanged to the
// race screen).
#include "core/ComfortOptions.h"

namespace eng {
class World;
}

class ComfortSettings {
public:
    // The stored settings into ComfortOptions (unknown or absent values read as the defaults).
    static void load();

    static void setCameraShake(eng::World* world, CameraShake shake);
    static void setColourSafeHud(eng::World* world, bool on);
    static void setLargeHudText(eng::World* world, bool on);
    static void setBatterySaver(eng::World* world, bool on);

    static CameraShake nextCameraShake(CameraShake shake);  // FULL -> REDUCED -> OFF -> FULL
};
