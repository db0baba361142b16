#include "race/controls/ControlHintLabel.h"

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Localization.h"
#include "engine/ui/UILabel.h"
#include "frontend/LocalizeAtlas.h"
#include "race/controls/DesktopControls.h"

ENG_COMPONENT(ControlHintLabel) {
    t.field("touchKey", &ControlHintLabel::touchKey);
    t.field("controlsKey", &ControlHintLabel::controlsKey);
    t.field("actions", &ControlHintLabel::actions);
    t.state("shownFor", &ControlHintLabel::shownFor);
}

void ControlHintLabel::start() {
    label_ = getComponent<eng::UILabel>();
    if (!label_)
        throw eng::LoadError(
            fmt::format("ControlHintLabel on \"{}\" needs a UILabel on its object", gameObject().name()));
    eng::ActionMap& map = world().input().actions();
    DesktopControls::defineActions(map);  // the car defines them too; a scene may show the hint without one
    if (actions.size() > kMaxActions)
        throw eng::LoadError(
            fmt::format("ControlHintLabel on \"{}\": at most {} actions", gameObject().name(), kMaxActions));
    ids_.clear();
    for (const std::string& name : actions) {
        const eng::ActionId id = map.find(name);
        if (id < 0)
            throw eng::LoadError(
                fmt::format("ControlHintLabel on \"{}\": no action \"{}\"", gameObject().name(), name));
        ids_.push_back(id);
    }
    show(world().input().lastDevice());
}

void ControlHintLabel::update() {
    const eng::InputDevice device = world().input().lastDevice();
    if (device != shownFor || eng::Localization::shared().stamp() != languageStamp_) show(device);
}

// Text is made here only when the device or the language changed, never frame by frame.
void ControlHintLabel::show(eng::InputDevice device) {
    eng::UILabel* label = label_.get();
    if (!label) return;
    shownFor = device;
    languageStamp_ = eng::Localization::shared().stamp();
    const eng::ActionMap& map = world().input().actions();
    std::vector<std::string> names;
    bool complete = device != eng::InputDevice::Touch && !controlsKey.empty();
    for (eng::ActionId id : ids_) {
        if (!complete) break;
        const std::optional<eng::Binding> b = map.firstBinding(id, device);
        complete = b.has_value();
        if (b) names.emplace_back(eng::bindingLabel(*b));
    }
    // A device with no control for one of the actions gets the touch text rather than a gap.
    if (!complete) {
        label->key = touchKey;
        return;
    }
    std::string_view args[kMaxActions] = {"%1", "%2", "%3", "%4"};  // a mark left as it is
    for (size_t i = 0; i < names.size(); ++i) args[i] = names[i];
    label->key.clear();
    label->text = LocalizeAtlas::getLabel(controlsKey, {args[0], args[1], args[2], args[3]});
}
