/*
 * Holds one scene object's identity, activity and components, and finds components on it or below
 * it by type. Adding a component by C++ type looks up its TypeInfo and goes through the same path
 * as adding by TypeInfo. Look-ups test each component with a dynamic_cast and pass over destroyed
 * ones; the child searches follow the transform tree and use the cached activeInHierarchy_ to
 * prune branches.
 */
#pragma once
// An object of the scene: name, tag, active flag, transform and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace eng {

class Component;
class World;
struct TypeInfo;
bool componentDestroyed(const Component* c);  // destroyed but not yet freed: hidden from look-ups

class GameObject : public Trackable {
public:
    GameObject(World& world, std::string name);
    // Defined in the .cpp, where Component is a complete type, as destroying the unique_ptrs
    // requires.
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return world_; }

    // Kept when another scene loads (the start-up object, the menu music...).
    void setPersistent(bool persistent);
    bool persistent() const;
    bool destroyPending() const { return destroyPending_; }

    // Returns null when the type has no create function; otherwise the object owns the result.
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* addComponent();

    template <class T>
    T* getComponent() const;
    // Searches this object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    void getComponents(std::vector<T*>& out) const;
    // The raw list, which can still hold destroyed components that getComponent() hides.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    void parentChanged();
    void refreshActive(bool notify);
    Component* attach(std::unique_ptr<Component> component, const TypeInfo& type);

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_{*this};
    // Declared after transform_, so components are destroyed first and the transform still exists
    // while their destructors run.
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    // activeSelf_ combined with the parent's own activeInHierarchy_; a cached value that
    // refreshActive() must update.
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
};

}  // namespace eng

#include "engine/scene/TypeRegistry.h"

template <class T>
T* eng::GameObject::addComponent() {
    return static_cast<T*>(addComponent(TypeRegistry::instance().infoFor<T>()));
}

// object must not be null; the handle codec checks it before calling.
template <class T>
T* eng::findComponentOn(GameObject* object) {
    return object->getComponent<T>();
}

// T may be a base class: the first match in the order of attachment wins.
template <class T>
T* eng::GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !componentDestroyed(c.get())) return t;
    return nullptr;
}

template <class T>
T* eng::GameObject::getComponentInChildren(bool includeInactive) const {
    // An inactive object makes its descendants inactive too, so the whole branch can be dropped
    // here.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const Transform* child : transform_.children())
        if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

// Appends to out without clearing it, parents before their children.
template <class T>
void eng::GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    getComponents<T>(out);
    for (const Transform* child : transform_.children())
        child->gameObject().getComponentsInChildren<T>(out, includeInactive);
}

// Appends too, and does not look at the active state; the caller above has already done so.
template <class T>
void eng::GameObject::getComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !componentDestroyed(c.get())) out.push_back(t);
}
