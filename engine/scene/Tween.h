#pragma once
// Tweens: move, scale or a plain value over a time with an ease curve, on game or real time, optionally
// after a delay, calling an operation by its name (or a function) when done.
//
//   world.tweens().moveLocal(panel, {0, 0, 0}, 0.3f).setEase(Ease::OutQuad).setRealTime().onComplete(this,
//   "pause");
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"

namespace eng {

class Component;
class GameObject;
struct Time;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack };
float applyEase(Ease ease, float t);  // t in [0, 1]

class Tween {
public:
    enum class Kind { MoveLocal, MoveWorld, Scale, Value };

    Tween& setEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& setRealTime(bool real = true) {
        realTime_ = real;
        return *this;
    }
    Tween& setDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& setFrom(const glm::vec3& from) {
        from_ = from;
        hasFrom_ = true;
        return *this;
    }
    // Completion by name: the operation registered by the component's type (logged if there is none).
    Tween& onComplete(Component* target, std::string operation);
    Tween& onComplete(std::function<void()> done) {
        done_ = std::move(done);
        return *this;
    }
    uint32_t id() const { return id_; }

private:
    friend class TweenManager;
    uint32_t id_ = 0;
    bool live_ = false;
    bool started_ = false;
    bool fresh_ = false;  // made during the tween pass (by a completion): starts next frame
    Kind kind_ = Kind::Value;
    Handle<GameObject> target_;
    glm::vec3 from_{0}, to_{0};
    bool hasFrom_ = false;
    float duration_ = 0, delay_ = 0, elapsed_ = 0;
    Ease ease_ = Ease::Linear;
    bool realTime_ = false;
    std::function<void(float)> onValue_;
    Handle<Component> completeTarget_;
    std::string completeOperation_;
    std::function<void()> done_;
};

class TweenManager {
public:
    Tween& moveLocal(GameObject& object, const glm::vec3& to, float seconds);
    Tween& moveWorld(GameObject& object, const glm::vec3& to, float seconds);
    Tween& scale(GameObject& object, const glm::vec3& to, float seconds);
    // Delivers from + (to - from) * eased fraction to the callback each frame.
    Tween& value(float from, float to, float seconds, std::function<void(float)> onValue);

    void cancel(uint32_t id);
    void cancelAll(const GameObject& object);  // the tweens moving or scaling this object
    void clear();
    bool isTweening(const GameObject& object) const;
    size_t active() const;
    size_t activeOnRealTime() const;  // those that move while the world is frozen

    void update(const Time& time);

private:
    Tween& make(Tween::Kind kind, GameObject* object, float seconds);
    void apply(Tween& t, float fraction);
    std::vector<Tween> tweens_;
    uint32_t nextId_ = 1;
    bool updating_ = false;
};

}  // namespace eng
