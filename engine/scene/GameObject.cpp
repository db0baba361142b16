/*
 * Keeps an object's effective active state in step with its ancestors and ties new components to
 * their object and world. setActive() and parentChanged() both go through refreshActive(), which
 * tells the world about a change and then carries it down the tree.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace eng {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(true);
}

void GameObject::parentChanged() {
    refreshActive(true);
}

void GameObject::refreshActive(bool notify) {
    const Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    // Children depend on this result alone, so if it is unchanged the whole subtree can be
    // skipped. It is stored before the recursion because they read it.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (notify) {
        if (now)
            world_.objectActivated(*this);
        else
            world_.objectDeactivated(*this);
    }
    for (Transform* child : transform_.children()) child->gameObject().refreshActive(notify);
}

void GameObject::setPersistent(bool persistent) {
    // Only whole trees survive a scene change: the flag lives on the top-level object.
    GameObject& top = transform_.root()->gameObject();
    top.persistent_ = persistent;
}

bool GameObject::persistent() const {
    return const_cast<Transform&>(transform_).root()->gameObject().persistent_;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return attach(type.create(), type);
}

Component* GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    Component* c = component.get();
    // These links are set before world_.attach() so the world receives a component that knows its
    // owner and type.
    c->owner_ = this;
    c->world_ = &world_;
    c->type_ = &type;
    components_.push_back(std::move(component));
    world_.attach(*c);
    return c;
}

}  // namespace eng
