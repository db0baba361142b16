/*
 * Turns the class-wide settings into scale factors and a frame-rate cap. Writing a setting alone
 * neither moves the cap nor tells listeners; that takes a call to changed().
 */
#include "core/ComfortOptions.h"

#include "engine/platform/Device.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_CLASS(ComfortOptions) {
    t.global("cameraShake", &ComfortOptions::cameraShake);
    t.global("colourSafeHud", &ComfortOptions::colourSafeHud);
    t.global("largeHudText", &ComfortOptions::largeHudText);
    t.global("batterySaver", &ComfortOptions::batterySaver);
}

float ComfortOptions::shakeScale() {
    switch (cameraShake) {
        case CameraShake::FULL:
            return 1.0f;
        case CameraShake::REDUCED:
            return REDUCED_SHAKE;
        case CameraShake::OFF:
            return 0.0f;
    }
    // Reached only by a value outside the enumeration, which counts as full shake.
    return 1.0f;
}

float ComfortOptions::hudTextScale() {
    return largeHudText ? LARGE_TEXT_SCALE : 1.0f;
}

void ComfortOptions::changed(eng::World* world) {
    // The cap belongs to the device, so it is set even without a world.
    eng::Device::setFrameRateCap(batterySaver ? BATTERY_SAVER_FPS : 0);
    if (world) world->events().publishNow(ComfortChanged{});
}
