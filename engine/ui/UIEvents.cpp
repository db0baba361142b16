#include "engine/ui/UIEvents.h"

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

ENG_STRUCT(UIEventTarget) {
    t.field("target", &UIEventTarget::target);
    t.field("operation", &UIEventTarget::operation);
    // A name that no component of the target answers is a fault of the data: found when the file loads,
    // not when the button is first pressed.
    t.loaded([](UIEventTarget& entry, LoadContext& ctx) {
        GameObject* source = ctx.currentObject();
        ctx.deferCheck([&entry, source, &ctx] {
            LoadPath at(ctx, "operation");
            const bool unset = entry.target == Handle<GameObject>();
            GameObject* target = unset ? source : entry.target.get();
            if (!target) return;  // the reference's own error has been raised already
            for (const auto& c : target->components())
                if (c->typeInfo().findOperation(entry.operation)) return;
            ctx.fail("no component of \"" + target->name() + "\" has an operation \"" + entry.operation +
                     "\"");
        });
    });
}

namespace ui {
namespace {

// By index, re-reading the list each time: a handler may add components to the object.
template <class F>
void deliver(GameObject& object, F&& f) {
    const auto& list = object.components();
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->isActiveAndEnabled()) f(*c);
    }
}

}  // namespace

void sendPress(GameObject& object, bool down) {
    deliver(object, [down](Component& c) { c.onPress(down); });
}

void sendClick(GameObject& object) {
    deliver(object, [](Component& c) { c.onClick(); });
}

void sendDrag(GameObject& object, GameObject* under) {
    deliver(object, [under](Component& c) { c.onDrag(under); });
}

void sendValueChanged(GameObject& object) {
    deliver(object, [](Component& c) { c.onValueChanged(); });
}

void invoke(const std::vector<UIEventTarget>& targets, GameObject& source, const char* what) {
    for (const UIEventTarget& entry : targets) {
        const bool unset = entry.target == Handle<GameObject>();  // unset, not a target since destroyed
        GameObject* target = unset ? &source : entry.target.get();
        if (!target) {
            logWarning("{} of \"{}\": the target of \"{}\" no longer exists", what, source.name(),
                       entry.operation);
            continue;
        }
        bool called = false;
        const auto& list = target->components();
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i].get();
            if (componentDestroyed(c)) continue;
            if (const OperationInfo* op = c->typeInfo().findOperation(entry.operation)) {
                op->call(*c);
                called = true;
            }
        }
        if (!called)
            logError("{} of \"{}\": no component of \"{}\" has an operation \"{}\"", what, source.name(),
                     target->name(), entry.operation);
    }
}

}  // namespace ui
}  // namespace eng
