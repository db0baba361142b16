/*
 * Animates positions, scales and plain values over time from a list of reusable slots. The factory
 * methods fill a slot through make() and return it so the caller can set ease, delay and
 * completion. update() then advances the live slots, apply() writes the eased value, and a
 * finished slot is emptied before its completion runs. A slot whose live_ is false is free, so
 * cancelling just overwrites it with an empty Tween.
 */
#include "engine/scene/Tween.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/Time.h"

namespace eng {

float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Both halves meet at t = 0.5: 2 * 0.25 on the left and -1 + 3 * 0.5 on the right give
            // 0.5.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Overshoots the target before settling: at t = 0.5, u is -0.5 and the result is about
            // 1.09, while t = 0 gives 0 and t = 1 gives 1.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

Tween& Tween::onComplete(Component* target, std::string operation) {
    completeTarget_ = target;
    completeOperation_ = std::move(operation);
    return *this;
}

// Takes the first free slot or grows the list. Growing may move the slots, so the returned
// reference is good only until another tween is made; keep id() to cancel later.
Tween& TweenManager::make(Tween::Kind kind, GameObject* object, float seconds) {
    Tween* slot = nullptr;
    for (auto& t : tweens_)
        if (!t.live_) {
            slot = &t;
            break;
        }
    if (!slot) slot = &tweens_.emplace_back();
    *slot = Tween{};
    slot->id_ = nextId_++;
    slot->live_ = true;
    // A free slot reused further along the list would otherwise still be reached by the pass that
    // is running.
    slot->fresh_ = updating_;
    slot->kind_ = kind;
    slot->target_ = object;
    slot->duration_ = std::max(0.0f, seconds);
    return *slot;
}

Tween& TweenManager::moveLocal(GameObject& object, const glm::vec3& to, float seconds) {
    Tween& t = make(Tween::Kind::MoveLocal, &object, seconds);
    t.to_ = to;
    return t;
}
Tween& TweenManager::moveWorld(GameObject& object, const glm::vec3& to, float seconds) {
    Tween& t = make(Tween::Kind::MoveWorld, &object, seconds);
    t.to_ = to;
    return t;
}
Tween& TweenManager::scale(GameObject& object, const glm::vec3& to, float seconds) {
    Tween& t = make(Tween::Kind::Scale, &object, seconds);
    t.to_ = to;
    return t;
}
Tween& TweenManager::value(float from, float to, float seconds, std::function<void(float)> onValue) {
    Tween& t = make(Tween::Kind::Value, nullptr, seconds);
    t.from_ = glm::vec3(from);
    t.to_ = glm::vec3(to);
    t.hasFrom_ = true;
    t.onValue_ = std::move(onValue);
    return t;
}

void TweenManager::cancel(uint32_t id) {
    for (auto& t : tweens_)
        if (t.live_ && t.id_ == id) t = Tween{};
}

void TweenManager::cancelAll(const GameObject& object) {
    for (auto& t : tweens_)
        if (t.live_ && t.target_.get() == &object) t = Tween{};
}

void TweenManager::clear() {
    tweens_.clear();
}

bool TweenManager::isTweening(const GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.live_ && t.target_.get() == &object; });
}

size_t TweenManager::activeOnRealTime() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.live_ && t.realTime_; }));
}

size_t TweenManager::active() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.live_; }));
}

void TweenManager::apply(Tween& t, float fraction) {
    float e = applyEase(t.ease_, fraction);
    glm::vec3 v = t.from_ + (t.to_ - t.from_) * e;
    if (t.kind_ == Tween::Kind::Value) {
        if (t.onValue_) t.onValue_(v.x);
        return;
    }
    GameObject* obj = t.target_.get();
    if (!obj) return;
    switch (t.kind_) {
        case Tween::Kind::MoveLocal:
            obj->transform().setLocalPosition(v);
            break;
        case Tween::Kind::MoveWorld:
            obj->transform().setPosition(v);
            break;
        case Tween::Kind::Scale:
            obj->transform().setLocalScale(v);
            break;
        default:
            break;
    }
}

void TweenManager::update(const Time& time) {
    // Tweens added by a completion wait for the next frame.
    updating_ = true;
    // Slots appended by callbacks lie past this count. Growth may also move the list, which is why
    // slots are looked up by index again after apply().
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = tweens_[i];
        if (!t.live_ || t.fresh_) continue;
        if (t.kind_ != Tween::Kind::Value && !t.target_) {
            t = Tween{};  // its object is gone
            continue;
        }
        float dt = t.realTime_ ? time.unscaledDeltaTime : time.deltaTime;
        if (t.delay_ > 0) {
            t.delay_ -= dt;
            if (t.delay_ > 0) continue;
            // The part of the frame beyond the delay counts as play time: with 0.01 left and a dt
            // of 0.03, delay_ becomes -0.02 and 0.02 is played.
            dt = -t.delay_;
            t.delay_ = 0;
        }
        if (!t.started_) {
            t.started_ = true;
            // The start is read on the first step after the delay, not at creation, so the tween
            // sets off from wherever the object is by then.
            if (!t.hasFrom_) {
                GameObject* obj = t.target_.get();
                t.from_ = t.kind_ == Tween::Kind::MoveWorld ? obj->transform().position()
                          : t.kind_ == Tween::Kind::Scale   ? obj->transform().localScale()
                                                            : obj->transform().localPosition();
            }
        }
        t.elapsed_ += dt;
        // A zero duration finishes on its first step instead of dividing by zero.
        float fraction = t.duration_ > 0 ? t.elapsed_ / t.duration_ : 1.0f;
        apply(tweens_[i], std::min(fraction, 1.0f));
        if (fraction < 1.0f) continue;
        // Copy what the completion needs: it may start new tweens and reuse this slot.
        Handle<Component> target = tweens_[i].completeTarget_;
        std::string operation = std::move(tweens_[i].completeOperation_);
        std::function<void()> done = std::move(tweens_[i].done_);
        tweens_[i] = Tween{};
        if (done) done();
        if (!operation.empty()) {
            if (Component* c = target.get()) c->invoke(operation);
        }
    }
    for (auto& t : tweens_) t.fresh_ = false;
    updating_ = false;
}

}  // namespace eng
