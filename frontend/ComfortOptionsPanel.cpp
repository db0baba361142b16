/*
 * Connects the comfort controls to the live settings in ComfortOptions. show copies the settings
 * into the controls, and the registered operations go the other way, passing a control's new state
 * to ComfortSettings. The controls are looked up in awake, and show runs at each enabling, so a
 * change made elsewhere appears when the panel is opened again.
 */
#include "frontend/ComfortOptionsPanel.h"

#include "core/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIToggle.h"
#include "frontend/ComfortSettings.h"

ENG_COMPONENT(ComfortOptionsPanel) {
    t.field("shakeValue", &ComfortOptionsPanel::shakeValue);
    t.field("colourSafeToggle", &ComfortOptionsPanel::colourSafeToggle);
    t.field("largeTextToggle", &ComfortOptionsPanel::largeTextToggle);
    t.field("batterySaverToggle", &ComfortOptionsPanel::batterySaverToggle);
    t.operation("CameraShakePressed", &ComfortOptionsPanel::CameraShakePressed);
    t.operation("ColourSafeToggleChanged", &ComfortOptionsPanel::ColourSafeToggleChanged);
    t.operation("LargeTextToggleChanged", &ComfortOptionsPanel::LargeTextToggleChanged);
    t.operation("BatterySaverToggleChanged", &ComfortOptionsPanel::BatterySaverToggleChanged);
}

namespace {

const char* shakeKey(CameraShake s) {
    switch (s) {
        case CameraShake::FULL:
            return "label_shake_full";
        case CameraShake::REDUCED:
            return "label_shake_reduced";
        case CameraShake::OFF:
            return "label_off";
    }
    // Reached only by a value outside the enumerators, which then reads as full shake.
    return "label_shake_full";
}

}  // namespace

void ComfortOptionsPanel::awake() {
    eng::Transform& root = transform();
    findInside(shakeValue, root, "Label_Shake_Value");
    findInside(colourSafeToggle, root, "Toggle_Colour_Safe");
    findInside(largeTextToggle, root, "Toggle_Large_Text");
    findInside(batterySaverToggle, root, "Toggle_Battery_Saver");
}

void ComfortOptionsPanel::onEnable() {
    show();
}

// The controls show the settings; their values are set directly, so no change event follows.
void ComfortOptionsPanel::show() {
    // Only the label's key changes; the handles are tested because a control may be absent.
    if (eng::UILabel* l = shakeValue.get()) l->key = shakeKey(ComfortOptions::cameraShake);
    if (eng::UIToggle* t = colourSafeToggle.get()) t->value = ComfortOptions::colourSafeHud;
    if (eng::UIToggle* t = largeTextToggle.get()) t->value = ComfortOptions::largeHudText;
    if (eng::UIToggle* t = batterySaverToggle.get()) t->value = ComfortOptions::batterySaver;
}

void ComfortOptionsPanel::CameraShakePressed() {
    // The next step is taken from the live setting, not from the label, and show then renews the
    // label, which the button press does not change by itself.
    ComfortSettings::setCameraShake(&world(), ComfortSettings::nextCameraShake(ComfortOptions::cameraShake));
    show();
}

void ComfortOptionsPanel::ColourSafeToggleChanged() {
    // The toggle already holds its new value here, so nothing needs showing again; without a
    // toggle nothing is stored.
    if (eng::UIToggle* t = colourSafeToggle.get()) ComfortSettings::setColourSafeHud(&world(), t->value);
}

void ComfortOptionsPanel::LargeTextToggleChanged() {
    if (eng::UIToggle* t = largeTextToggle.get()) ComfortSettings::setLargeHudText(&world(), t->value);
}

void ComfortOptionsPanel::BatterySaverToggleChanged() {
    if (eng::UIToggle* t = batterySaverToggle.get()) ComfortSettings::setBatterySaver(&world(), t->value);
}
