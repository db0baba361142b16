/*
 * Copies the analytics setting into the toggle at start and writes the toggle's value back on
 * later changes; showing_ keeps the first copy from being written back.
 */
#include "services/AnalyticsToggle.h"

#include "engine/net/AppServices.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UIToggle.h"

ENG_COMPONENT(AnalyticsToggle) {}

void AnalyticsToggle::start() {
    eng::UIToggle* toggle = getComponent<eng::UIToggle>();
    eng::AppServices* services = eng::AppServices::current();
    // Without a toggle or services, the toggle stays as it was.
    if (!toggle || !services) return;
    showing_ = true;
    toggle->setValue(services->analytics().enabled());
    showing_ = false;
}

void AnalyticsToggle::onValueChanged() {
    eng::UIToggle* toggle = getComponent<eng::UIToggle>();
    eng::AppServices* services = eng::AppServices::current();
    if (showing_ || !toggle || !services) return;
    services->analytics().setEnabled(toggle->value);
}
