#pragma once
// The player's comfort settings, class-wide: less camera shake, a colour-safe palette for the race
// screen's signals, larger text on the race screen, and the battery saver's frame-rate cap. They are
// stored with the saved progress (frontend/ComfortSettings.h) and take effect at once: the camera reads
// its shake scale every frame, and the race screen's palette and text size follow ComfortChanged.
#include "engine/scene/FieldCodec.h"

namespace eng {
class World;
}

ENG_ENUM(CameraShake, FULL, REDUCED, OFF)

// Published at once (publishNow) on the world's event channel when a comfort setting changed.
struct ComfortChanged {};

class ComfortOptions {
public:
    static constexpr float REDUCED_SHAKE = 0.3f;      // of the full shake's size
    static constexpr float LARGE_TEXT_SCALE = 1.25f;  // of the race screen's text
    static constexpr int BATTERY_SAVER_FPS = 30;      // the race's cap with the battery saver on

    static inline CameraShake cameraShake = CameraShake::FULL;
    static inline bool colourSafeHud = false;
    static inline bool largeHudText = false;
    static inline bool batterySaver = false;

    static float shakeScale();    // 1, REDUCED_SHAKE or 0
    static float hudTextScale();  // 1 or LARGE_TEXT_SCALE
    // Puts the battery saver's cap on the device (or takes it off), and tells the world's listeners.
    static void changed(eng::World* world);
};
