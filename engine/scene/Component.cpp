/*
 * Carries out the parts of a component that need its owner, world or type. Those three pointers
 * start null and are used mostly unchecked, so they must be set before these calls.
 */
#include "engine/scene/Component.h"

#include "engine/base/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace eng {

bool componentDestroyed(const Component* c) {
    return c->destroyed_;
}

Transform& Component::transform() const {
    return owner_->transform();
}
const Time& Component::time() const {
    return world_->time();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Raised before the early return below, so enabling a component on an inactive object also
    // flags the world.
    if (enabled && world_) world_->startsDue_ = true;
    if (!awoken_ || destroyed_ || !owner_->activeInHierarchy()) return;
    // The flag keeps onEnable and onDisable paired. It changes before the callback, so an onEnable
    // that disables its own component gets its onDisable at once.
    if (enabled && !enableNotified_) {
        enableNotified_ = true;
        onEnable();
    } else if (!enabled && enableNotified_) {
        enableNotified_ = false;
        onDisable();
    }
}

void Component::startSequence(Sequence sequence) {
    // Being disabled does not prevent a start; only destruction or an inactive object does.
    if (destroyed_ || !owner_->activeInHierarchy()) {
        logWarning("{} on \"{}\": a timed sequence was started on an inactive object and does not run",
                   type_->name, owner_->name());
        return;
    }
    world_->sequences().start(*this, std::move(sequence), world_->time());
}

void Component::stopAllSequences() {
    world_->sequences().stopHostedBy(*this);
}

bool Component::invoke(std::string_view operation) {
    if (const OperationInfo* op = type_->findOperation(operation)) {
        op->call(*this);
        return true;
    }
    logError("{} on \"{}\" has no operation \"{}\"", type_->name, owner_->name(), operation);
    return false;
}

}  // namespace eng
