#pragma once
// Keeps the running timed sequences of a world and resumes each when its wait is over.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Sequence.h"

namespace eng {

class Component;
class GameObject;
struct Time;

class SequenceRunner {
public:
    SequenceRunner();
    ~SequenceRunner();

    void start(Component& host, Sequence sequence, const Time& time);
    // Stops (destroys) every sequence hosted by a component of this object, or by this component.
    void stopHostedBy(const GameObject& object);
    void stopHostedBy(const Component& component);
    void stopAll();

    // Frame phase: next-frame, game-time, real-time and condition waits.
    void runFramePhase(const Time& time);
    void runEndOfFrame(const Time& time);
    void runFixedStep(const Time& time);

    size_t running() const;
    // Sequences that step every frame (waiting for the next frame or its end): something is animating.
    size_t steppingEveryFrame() const;

    // Called by the awaiters through suspendCurrentSequence().
    void suspend(std::coroutine_handle<> at, WaitKind kind, double seconds, std::function<bool()> until);

private:
    struct Entry {
        Sequence::Handle root;
        std::coroutine_handle<> resumeAt;
        Handle<Component> host;
        uint32_t hostObjectSlot = 0;
        WaitKind kind = WaitKind::NextFrame;
        double until = 0;
        uint64_t frame = 0;
        std::function<bool()> condition;
        bool dead = false;
    };
    bool due(const Entry& e, const Time& time, bool endOfFrame, bool fixed) const;
    void resume(size_t index, const Time& time);
    void kill(size_t index);
    void compact();
    void runPhase(const Time& time, bool endOfFrame, bool fixed);

    std::vector<Entry> entries_;
    long running_ = -1;  // index of the entry being resumed
    const Time* time_ = nullptr;
    bool needsCompact_ = false;
};

}  // namespace eng
