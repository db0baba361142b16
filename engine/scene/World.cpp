/*
 * Owns the objects of a world, takes their components through wake, start, step and destruction,
 * and runs the frame in a fixed order. attach() enters a component in the lists that
 * startPending() and stepAll() walk by index. Destruction only nulls the list entries, so those
 * walks stay valid, and compactLists() removes the nulls once no walk is under way. Queued
 * destruction and a pending scene wait for the end of frame(), after every step and system has
 * run.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/physics/BoxTrigger.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

World::World() {
    input_.setPauseHandler([this](bool paused) { applicationPause(paused); });
}

// Only roots are destroyed here, as their children go with them. destroyNow() empties slots
// without erasing them, so the reverse walk stays valid.
World::~World() {
    sequences_.stopAll();
    tweens_.clear();
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if (*it && !(*it)->transform().parent()) destroyNow(**it);
}

// Objects ----------------------------------------------------------------------------------------------

GameObject& World::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& obj = *objects_.back();
    if (parent) {
        // Linked by hand, not through setParent(), so the new object's local values stay untouched
        // and read as relative to the parent.
        obj.transform_.parent_ = parent;
        parent->children_.push_back(&obj.transform_);
        obj.refreshActive(false);
    }
    return obj;
}

GameObject& World::instantiate(const std::string& resourcePath, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
    // Placed before its components wake, so what they do in awake / onEnable (a burst of world-space
    // particles, reading their own position) happens where the instance is.
    return SceneLoader::buildPrefab(*this, resourcePath, parent, [&](GameObject& root) {
        root.transform().setPosition(position);
        root.transform().setRotation(rotation);
    });
}

void World::attach(Component& c) {
    ++componentsVersion_;
    components_.push_back(&c);
    unstarted_.push_back(&c);
    startsDue_ = true;
    // Entered in all three step lists; stepAll() and compactLists() later drop it from those whose
    // step turns out to be the empty base one.
    for (auto& list : stepping_) list.push_back(&c);
    if (auto* t = dynamic_cast<BoxTrigger*>(&c)) triggers_.push_back(t);
    if (loadingDepth_ == 0 && c.owner_->activeInHierarchy()) {
        c.awoken_ = true;
        c.awake();
        // awake() may have disabled or destroyed the component, switched its object off, or
        // already caused onEnable(), so each is checked again. enableNotified_ keeps onEnable()
        // and onDisable() paired.
        if (c.enabled_ && !c.destroyed_ && c.owner_->activeInHierarchy() && !c.enableNotified_) {
            c.enableNotified_ = true;
            c.onEnable();
        }
    }
}

void World::awakeAndEnable(GameObject& object) {
    startsDue_ = true;
    if (!object.activeInHierarchy()) return;  // waits for its first activation
    // Indexed with a fixed count because awake() may add components and move the list; outside
    // loading, attach() wakes those itself.
    const size_t count = object.components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = object.components_[i].get();
        if (c->awoken_ || c->destroyed_) continue;
        // Set before the call, so that an activation caused from within awake() does not wake the
        // component twice.
        c->awoken_ = true;
        c->awake();
        if (c->enabled_ && !c->destroyed_ && object.activeInHierarchy() && !c->enableNotified_) {
            c->enableNotified_ = true;
            c->onEnable();
        }
    }
}

void World::objectActivated(GameObject& object) {
    if (loadingDepth_ > 0) return;  // the loader awakes what it built
    awakeAndEnable(object);
    // The pass above handles components waking for the first time; this one notifies those that
    // woke in an earlier activation and were told of a disable since.
    const size_t count = object.components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = object.components_[i].get();
        if (c->awoken_ && c->enabled_ && !c->destroyed_ && !c->enableNotified_ &&
            object.activeInHierarchy()) {
            c->enableNotified_ = true;
            c->onEnable();
        }
    }
}

void World::objectDeactivated(GameObject& object) {
    sequences_.stopHostedBy(object);
    const size_t count = object.components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = object.components_[i].get();
        if (c->enableNotified_ && !c->destroyed_) {
            c->enableNotified_ = false;
            c->onDisable();
        }
    }
}

// Only queues the object, so it stays usable until flushDestroyed() at the end of the frame; the
// flag keeps a second request from queueing it again.
void World::destroy(GameObject& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.emplace_back(&object);
}

void World::destroy(Component& component) {
    componentDestroyQueue_.emplace_back(&component);
}

// Sequences stop first, then the component hears onDisable() if it was enabled and onDestroy() if
// it ever woke. The memory is not released here: the owner's component list still holds it.
void World::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    sequences_.stopHostedBy(c);
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.onDisable();
    }
    if (c.awoken_) c.onDestroy();
    c.destroyed_ = true;
    ++componentsVersion_;
    events_.ignoreAll(c);
    const auto forget = [&c](std::vector<Component*>& list) {
        auto it = std::find(list.begin(), list.end(), &c);
        // Nulled rather than erased, because a step or start loop may be walking this list by
        // index right now.
        if (it != list.end()) *it = nullptr;
    };
    forget(components_);
    forget(unstarted_);
    for (auto& list : stepping_) forget(list);
    // For a component that is no trigger the cast gives null, which can only match a slot already
    // emptied.
    auto t = std::find(triggers_.begin(), triggers_.end(), dynamic_cast<BoxTrigger*>(&c));
    if (t != triggers_.end()) *t = nullptr;
    listsDirty_ = true;
}

void World::destroyNow(GameObject& object) {
    // Children first, so that every object still has its parent while its components hear of it.
    while (!object.transform_.children_.empty()) destroyNow(object.transform_.children_.back()->gameObject());
    tweens_.cancelAll(object);
    sequences_.stopHostedBy(object);
    for (auto& c : object.components_) destroyComponentNow(*c);
    // Unlinking removes this object from its parent's children, which is what lets the parent's
    // loop above come to an end.
    object.transform_.setParent(nullptr, false);
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &object; });
    if (it != objects_.end()) it->reset();
    listsDirty_ = true;
}

// Components go before objects, and both loops check the queue size each round because callbacks
// may add to it. A component queued while the objects are being destroyed stays for the next
// flush.
void World::flushDestroyed() {
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i)
        if (Component* c = componentDestroyQueue_[i].get()) {
            destroyComponentNow(*c);
            // The owner is looked up through c, so this must come before the erase that frees c.
            auto& list = c->owner_->components_;
            std::erase_if(list, [c](const auto& p) { return p.get() == c; });
        }
    componentDestroyQueue_.clear();
    // Destruction may queue more (onDestroy of one destroying another): those go in the same flush.
    for (size_t i = 0; i < destroyQueue_.size(); ++i)
        if (GameObject* obj = destroyQueue_[i].get()) destroyNow(*obj);
    destroyQueue_.clear();
}

// Shifts entries, so it must not run while a loop walks these lists by index. For the step lists,
// k = 1 tests bit 2, which is kNoUpdate.
void World::compactLists() {
    if (!listsDirty_) return;
    std::erase(components_, nullptr);
    std::erase_if(unstarted_, [](const Component* c) { return !c || c->started_; });
    for (unsigned k = 0; k < 3; ++k)
        std::erase_if(stepping_[k], [k](const Component* c) { return !c || (c->noStep_ & (1u << k)); });
    std::erase(triggers_, nullptr);
    std::erase_if(objects_, [](const auto& p) { return !p; });
    listsDirty_ = false;
}

// A plain name matches an active object at any depth. With a slash, the first part must name a
// root, and if the rest is not found under it, further roots of the same name are tried.
GameObject* World::find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& o : objects_)
            if (o && !o->destroyPending_ && o->activeInHierarchy() && o->name() == nameOrPath) return o.get();
        return nullptr;
    }
    std::string_view first = nameOrPath.substr(0, slash);
    for (const auto& o : objects_) {
        if (!o || o->transform().parent() || o->name() != first) continue;
        Transform* t = o->transform().find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o && !o->destroyPending_ && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

void World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (const auto& o : objects_)
        if (o && !o->destroyPending_ && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
}

// Matches the exact registered type, not types derived from it. fn must not add components, since
// growing the list would break this loop.
void World::forEachComponent(const TypeInfo& type, const std::function<void(Component&)>& fn) const {
    for (Component* c : components_)
        if (c && !c->destroyed_ && c->type_ == &type) fn(*c);
}

size_t World::objectCount() const {
    return static_cast<size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& p) { return p != nullptr; }));
}

// Scenes -----------------------------------------------------------------------------------------------

void World::loadSceneNow(const std::string& name) {
    // Read the file first: a missing or malformed scene leaves the current one as it is.
    SceneLoader::document("scenes/" + name);
    // Persistent roots stay, together with everything under them.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        GameObject* o = it->get();
        if (o && !o->transform().parent() && !o->persistent_) destroyNow(*o);
    }
    compactLists();
    triggerSystem_.clear();
    events_.clear();  // what the old scene published has no one left to hear it
    for (WorldSystem* s : systems_) s->sceneUnloaded(*this);
    for (WorldSystem* s : systems_) s->sceneBuilding(*this, name);
    // Set before the build, so components waking during it already see the new scene's name.
    sceneName_ = name;
    SceneLoader::buildScene(*this, name);
}

// The frame --------------------------------------------------------------------------------------------

void World::startPending() {
    if (!startsDue_) return;
    startsDue_ = false;  // what the starts below add or activate is looked at next frame
    const size_t count = unstarted_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = unstarted_[i];
        // Components skipped here stay in unstarted_ and are looked at again once startsDue_ is
        // set by a later attach or activation.
        if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        listsDirty_ = true;
        c->start();
    }
}

void World::stepAll(void (Component::*step)()) {
    // The lists and the flags of the empty base steps go in the same order.
    static_assert(Component::kNoFixedUpdate == 1 && Component::kNoUpdate == 2 &&
                  Component::kNoLateUpdate == 4);
    // The index picks both the list and the flag: update gives kind 1 and skip 2, which is
    // kNoUpdate.
    const unsigned kind = step == &Component::fixedUpdate ? 0 : step == &Component::update ? 1 : 2;
    const unsigned skip = 1u << kind;
    const std::vector<Component*>& list = stepping_[kind];
    const size_t count = list.size();  // what this step adds waits for the next one
    for (size_t i = 0; i < count; ++i) {
        // Read through the index each time, as a step may add components and move the list, or
        // destroy one and leave null here.
        Component* c = list[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        if (c->noStep_ & skip) {
            listsDirty_ = true;  // found out on its first call: the end of the frame drops it
            continue;
        }
        (c->*step)();
    }
}

void World::frame(double frameSeconds) {
    if (frameSeconds < 0) frameSeconds = 0;
    time_.frameCount++;
    time_.unscaledDeltaTime = static_cast<float>(frameSeconds);
    time_.realTime += frameSeconds;
    // The scale is read once, so a change made during this frame counts from the next one.
    const double scaled = frameSeconds * time_.timeScale;

    // 1. start
    startPending();

    // 2. fixed steps, each with its trigger pass and the sequences waiting for it
    fixedAccumulator_ += scaled;
    int steps = 0;
    // The fixed steps overwrite time_.time with their own clock, so the frame's start is kept to
    // restore it afterwards.
    const double frameStartTime = time_.time;
    // Whole steps are taken and the rest is carried over: 0.05 gathered with steps of 0.02 gives
    // two steps and leaves 0.01 for the next frame.
    while (fixedAccumulator_ >= time_.fixedDeltaTime && steps < maxFixedSteps) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        time_.time = time_.fixedTime;
        stepAll(&Component::fixedUpdate);
        triggerSystem_.step(*this);
        sequences_.runFixedStep(time_);
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = false;
    }
    // With a cap of 3 and steps of 0.02, 0.11 gathered leaves 0.05 after three steps, which is
    // dropped. Game time still advances by the full frame, so fixedTime falls behind it.
    if (steps == maxFixedSteps && fixedAccumulator_ > time_.fixedDeltaTime)
        fixedAccumulator_ = 0;  // drop the debt
    time_.time = frameStartTime + scaled;
    time_.deltaTime = static_cast<float>(scaled);

    // 3. input
    input_.beginFrame();
    for (WorldSystem* s : systems_) s->afterInput(*this);

    // 4. update, 5. sequences, 6. events, 7. tweens, 8. late
    stepAll(&Component::update);
    sequences_.runFramePhase(time_);
    events_.deliver();
    tweens_.update(time_);
    stepAll(&Component::lateUpdate);
    for (WorldSystem* s : systems_) s->afterUpdate(*this);

    // 9. render
    for (WorldSystem* s : systems_) s->render(*this);
    for (WorldSystem* s : systems_) s->renderEnd(*this);

    // 10. end of frame
    sequences_.runEndOfFrame(time_);
    for (WorldSystem* s : systems_) s->endOfFrame(*this);
    flushDestroyed();
    compactLists();
    if (!pendingScene_.empty()) {
        // The name is moved out and cleared before loading, so a name stored there during the load
        // is kept for the end of the next frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(name);
    }
}

// Reaches woken components even when they or their objects are inactive, and calls the world's own
// hook after them.
void World::applicationPause(bool paused) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->awoken_ && !c->destroyed_) c->onApplicationPause(paused);
    if (onApplicationPause) onApplicationPause(paused);
}

// Must not be called from a system's own callback, because frame() and loadSceneNow() are then
// walking systems_ and an erase would upset the loop.
void World::removeSystem(WorldSystem* system) {
    std::erase(systems_, system);
}

}  // namespace eng
