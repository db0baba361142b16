#pragma once
// Base class of every behaviour attached to a GameObject.
//
// Lifecycle callbacks, each optional, in the order the world calls them: awake (created; deferred until
// the object is first active), onEnable, start (once, at the start of the first frame after creation),
// fixedUpdate / update / lateUpdate (only while active and enabled), trigger callbacks, onDisable,
// onDestroy. Timed sequences started by a component keep running while it is disabled; deactivating or
// destroying its object stops them.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/scene/Handle.h"
#include "engine/scene/Sequence.h"

namespace eng {

class GameObject;
class Transform;
class World;
class BoxTrigger;
struct TypeInfo;
struct Time;

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const { return *world_; }
    const Time& time() const;
    const TypeInfo& typeInfo() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;  // inline below: the frame's walks ask it of every component

    // Families of components that a system walks every frame tell themselves apart by this tag, without
    // a dynamic_cast per component (the UI walk's widgets).
    enum class Family : uint8_t { Other, UI };
    Family family() const { return family_; }

    template <class T>
    T* getComponent() const;

    // Runs the coroutine now until its first wait, then on the world's schedule.
    void startSequence(Sequence sequence);
    void stopAllSequences();

    // Calls an operation this component's type registered by name; logs and returns false if none.
    bool invoke(std::string_view operation);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // A component that does not override a step is found out at its first call (the base marks it) and
    // then skipped by the world's walk: most components step in one phase or none.
    virtual void fixedUpdate() { noStep_ |= kNoFixedUpdate; }
    virtual void update() { noStep_ |= kNoUpdate; }
    virtual void lateUpdate() { noStep_ |= kNoLateUpdate; }
    virtual void onTriggerEnter(BoxTrigger& /*other*/) {}
    virtual void onTriggerStay(BoxTrigger& /*other*/) {}
    virtual void onTriggerExit(BoxTrigger& /*other*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    // UI events, delivered to the components of a widget's object: a touch went down (true) or up
    // (false) on it; a press and release on it; the touch that started on it moved, now over `under`
    // (the widget under the touch, or null); a slider or toggle changed its value.
    virtual void onPress(bool /*down*/) {}
    virtual void onClick() {}
    virtual void onDrag(GameObject* /*under*/) {}
    virtual void onValueChanged() {}
    virtual void onDestroy() {}
    // Adds figures to the headless run's summary line.
    virtual void summarize(nlohmann::json& /*summary*/) const {}

protected:
    explicit Component(Family family) : family_(family) {}

private:
    friend class GameObject;
    friend class World;
    friend bool componentDestroyed(const Component* c);
    GameObject* owner_ = nullptr;
    World* world_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // onEnable delivered without a matching onDisable yet
    bool destroyed_ = false;
    Family family_ = Family::Other;
    static constexpr uint8_t kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
    uint8_t noStep_ = 0;  // steps found to be the base's empty ones
};

}  // namespace eng

#include "engine/scene/GameObject.h"

inline bool eng::Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

template <class T>
T* eng::Component::getComponent() const {
    return owner_->getComponent<T>();
}
