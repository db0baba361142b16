#pragma once
// The world: every live object, the clocks, the frame order, scenes and the services of one game run.
//
// One frame, in order (World::frame):
//   1. start      components created before this frame get start(), once
//   2. fixed      as many 0.02 s steps as the scaled time owes (at most maxFixedSteps); each step runs
//                 fixedUpdate, then the trigger pass (enter, stay, exit), then sequences waiting for it
//   3. input      queued key, touch, back, widget and pause events are applied (systems see them)
//   4. update     update() of every active, enabled, started component, in creation order
//   5. sequences  timed sequences whose wait is over (next frame, seconds, real seconds, condition)
//   6. events     the event pass: events published with events().publish() since the last pass (in the
//                 fixed steps, the input, the updates and the sequences of this frame; in the tweens, late
//                 steps and end of the last frame) go to their listeners, in the order they were published
//   7. tweens
//   8. late       lateUpdate()
//   9. render     systems draw (the renderer, the UI)
//  10. end        end-of-frame waiters (screen capture), then queued destruction, then a requested
//                 scene change (which drops the events still queued)
// Objects created during a step run from the next frame on; destruction is queued and done at 10.
// events().publishNow() delivers at once, wherever it is called.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "engine/physics/TriggerSystem.h"
#include "engine/scene/EventChannel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SequenceRunner.h"
#include "engine/scene/Time.h"
#include "engine/scene/Tween.h"

namespace eng {

class BoxTrigger;
class SceneLoader;

// A service the world calls at fixed points of the frame (the renderer, the UI, audio).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void afterInput(World&) {}     // input phase, after events were applied
    virtual void afterUpdate(World&) {}    // after the late step (audio fades, particles)
    virtual void render(World&) {}         // render phase
    virtual void renderEnd(World&) {}      // render phase, after every system's render (ends the frame)
    virtual void endOfFrame(World&) {}     // after end-of-frame waiters
    virtual void sceneUnloaded(World&) {}  // the old scene's objects are gone
    // Right after sceneUnloaded, before the scene `name` is built (a replay starts its race here).
    virtual void sceneBuilding(World&, const std::string& /*name*/) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects ------------------------------------------------------------------------------------------
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Creates an instance of the stored model at resourcePath; throws LoadError if the model is bad.
    GameObject& instantiate(const std::string& resourcePath, const glm::vec3& position = glm::vec3(0),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);
    void destroy(GameObject& object);  // at the end of this frame
    void destroy(Component& component);

    // An active object by name, or by path from a top-level object ("HUD/ScorePanel").
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const;
    void forEachComponent(const TypeInfo& type, const std::function<void(Component&)>& fn) const;
    // Changes whenever a component is added or destroyed: what a system found by forEachComponent stays
    // good while this stays the same.
    uint64_t componentsVersion() const { return componentsVersion_; }
    const std::vector<BoxTrigger*>& triggers() const { return triggers_; }
    size_t objectCount() const;

    // Scenes -------------------------------------------------------------------------------------------
    // Loads assets/scenes/<name>.json at the end of this frame.
    void loadScene(std::string name) { pendingScene_ = std::move(name); }
    // Loads now: destroys every object that does not survive scene changes, then creates the new scene's
    // objects. Throws LoadError (naming the file and the path inside it) if the scene is bad.
    void loadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    bool sceneChangePending() const { return !pendingScene_.empty(); }

    // Time ---------------------------------------------------------------------------------------------
    const Time& time() const { return time_; }
    void setTimeScale(float scale) { time_.timeScale = scale > 0 ? scale : 0; }
    int maxFixedSteps = 8;  // per frame, so a long frame cannot spiral
    // The clocks with the fixed steps' debt: what a replay needs to start a scene exactly where its
    // recording started it.
    struct Clock {
        Time time;
        double fixedAccumulator = 0;
    };
    Clock clock() const { return {time_, fixedAccumulator_}; }
    void restoreClock(const Clock& clock) {
        time_ = clock.time;
        fixedAccumulator_ = clock.fixedAccumulator;
    }

    // One frame of the order above; frameSeconds is unscaled (the headless runner passes a fixed value).
    void frame(double frameSeconds);
    // The application was paused or resumed by the system: every component hears it.
    void applicationPause(bool paused);

    // Services -----------------------------------------------------------------------------------------
    Input& input() { return input_; }
    SequenceRunner& sequences() { return sequences_; }
    TweenManager& tweens() { return tweens_; }
    EventChannel& events() { return events_; }
    void addSystem(WorldSystem* system) { systems_.push_back(system); }
    void removeSystem(WorldSystem* system);
    // Called after every applicationPause (the program flushes the preference store there).
    std::function<void(bool paused)> onApplicationPause;

private:
    friend class GameObject;
    friend class Component;
    friend class SceneLoader;
    void attach(Component& c);
    void awakeAndEnable(GameObject& object);
    void objectActivated(GameObject& object);
    void objectDeactivated(GameObject& object);
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void flushDestroyed();
    void compactLists();
    void startPending();
    void stepAll(void (Component::*step)());

    Time time_;
    double fixedAccumulator_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null after destruction
    std::vector<Component*> components_;                // creation order; null after destruction
    // The frame's walks, each over the components it may still call, in creation order (null after
    // destruction): the ones not yet started, and per step those not found to have the empty base step.
    // The end of the frame drops what a walk no longer needs.
    std::vector<Component*> unstarted_;
    // Set when one of those may have become ready to start (a component added or enabled, an object
    // activated): the pooled, inactive ones are not looked at again every frame.
    bool startsDue_ = false;
    std::vector<Component*> stepping_[3];  // fixedUpdate, update, lateUpdate
    std::vector<BoxTrigger*> triggers_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::vector<WorldSystem*> systems_;
    bool listsDirty_ = false;
    uint64_t componentsVersion_ = 0;
    int loadingDepth_ = 0;  // while > 0, new components wait for the loader to awake them
    std::string sceneName_;
    std::string pendingScene_;
    SequenceRunner sequences_;
    TweenManager tweens_;
    EventChannel events_;
    TriggerSystem triggerSystem_;
    Input input_;
};

template <class T>
T* World::findComponent(bool includeInactive) const {
    for (Component* c : components_)
        if (c && !c->destroyed_ && (includeInactive || c->gameObject().activeInHierarchy()))
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

}  // namespace eng
