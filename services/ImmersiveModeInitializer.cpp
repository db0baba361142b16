/*
 * Switches the device to immersive mode when the component wakes; nothing here switches it back.
 */
#include "services/ImmersiveModeInitializer.h"

#include "engine/platform/Device.h"
#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(ImmersiveModeInitializer) {}

void ImmersiveMode::AddCurrentActivity() {
    eng::Device::setImmersive(true);
}

void ImmersiveModeInitializer::awake() {
    ImmersiveMode::AddCurrentActivity();
}
