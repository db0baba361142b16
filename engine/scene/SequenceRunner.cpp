#include "engine/scene/SequenceRunner.h"

#include <algorithm>
#include <exception>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Time.h"

namespace eng {
namespace {
SequenceRunner* gCurrentRunner = nullptr;
}

namespace {
// Free lists of coroutine frames by size class (64-byte steps). Frames larger than the biggest class
// go to the heap. The game thread is the only user, so no locking.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 64;  // up to 4 KiB
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* gFreeFrames[kFrameClasses] = {};
constexpr std::size_t kFramesPerRefill = 16;
constexpr std::size_t kWarmClasses = 32;  // up to 2 KiB: the game's sequences

// Carves `count` frames of a class from one allocation. They stay in the pool for good.
void refill(std::size_t cls, std::size_t count) {
    auto* block = static_cast<unsigned char*>(::operator new(cls* kFrameStep* count));
    for (std::size_t i = 0; i < count; ++i) {
        auto* f = reinterpret_cast<FreeFrame*>(block + i * cls * kFrameStep);
        f->next = gFreeFrames[cls];
        gFreeFrames[cls] = f;
    }
}
}  // namespace

SequenceRunner::SequenceRunner() {
    entries_.reserve(256);  // a race's sequences at once, without growing mid-race
    // The small classes are filled before the first scene, so a race's first lane change, blinking lamp
    // or "+10" finds its frame waiting.
    for (std::size_t cls = 1; cls <= kWarmClasses; ++cls)
        if (!gFreeFrames[cls]) refill(cls, cls <= kWarmClasses / 2 ? 2 * kFramesPerRefill : kFramesPerRefill);
}

void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t cls = (size + kFrameStep - 1) / kFrameStep;
    if (cls >= kFrameClasses) return ::operator new(size);
    // A class that ran dry gets a few frames at once, so a race reaches its most sequences at a time
    // in a few steps rather than one allocation per new high.
    if (!gFreeFrames[cls]) refill(cls, kFramesPerRefill);
    FreeFrame* f = gFreeFrames[cls];
    gFreeFrames[cls] = f->next;
    return f;
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t cls = (size + kFrameStep - 1) / kFrameStep;
    if (cls >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = gFreeFrames[cls];
    gFreeFrames[cls] = f;
}

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logError("timed sequence ended by an exception: {}", e.what());
    } catch (...) {
        logError("timed sequence ended by an unknown exception");
    }
}

void suspendCurrentSequence(std::coroutine_handle<> at, WaitKind kind, double seconds,
                            std::function<bool()> until) {
    if (!gCurrentRunner) {
        logError("a timed sequence waited outside the world's schedule; it will not resume");
        return;
    }
    gCurrentRunner->suspend(at, kind, seconds, std::move(until));
}

SequenceRunner::~SequenceRunner() {
    stopAll();
}

void SequenceRunner::start(Component& host, Sequence sequence, const Time& time) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    Entry e;
    e.root = h;
    e.resumeAt = h;
    e.host = &host;
    e.hostObjectSlot = host.gameObject().slot();
    entries_.push_back(std::move(e));
    resume(entries_.size() - 1, time);
}

void SequenceRunner::suspend(std::coroutine_handle<> at, WaitKind kind, double seconds,
                             std::function<bool()> until) {
    Entry& e = entries_[static_cast<size_t>(running_)];
    e.resumeAt = at;
    e.kind = kind;
    e.frame = time_->frameCount;
    e.condition = std::move(until);
    switch (kind) {
        case WaitKind::GameSeconds:
            e.until = time_->time + seconds;
            break;
        case WaitKind::RealSeconds:
            e.until = time_->realTime + seconds;
            break;
        default:
            e.until = 0;
            break;
    }
}

void SequenceRunner::resume(size_t index, const Time& time) {
    SequenceRunner* outerRunner = gCurrentRunner;
    long outer = running_;
    const Time* outerTime = time_;
    gCurrentRunner = this;
    running_ = static_cast<long>(index);
    time_ = &time;
    std::coroutine_handle<> at = entries_[index].resumeAt;
    entries_[index].resumeAt = nullptr;
    at.resume();
    gCurrentRunner = outerRunner;
    running_ = outer;
    time_ = outerTime;
    Entry& e = entries_[index];
    // Done, stopped while it ran, or it ended without waiting (resumeAt not set again).
    if (e.dead || e.root.done() || !e.resumeAt) kill(index);
}

void SequenceRunner::kill(size_t index) {
    Entry& e = entries_[index];
    if (static_cast<long>(index) == running_) {
        e.dead = true;  // destroyed once it returns to us
        return;
    }
    if (e.root) e.root.destroy();
    e.root = nullptr;
    e.dead = true;
    e.condition = nullptr;
    needsCompact_ = true;
}

bool SequenceRunner::due(const Entry& e, const Time& time, bool endOfFrame, bool fixed) const {
    if (e.dead || !e.resumeAt) return false;
    if (endOfFrame) return e.kind == WaitKind::EndOfFrame;
    if (fixed) return e.kind == WaitKind::FixedStep;
    switch (e.kind) {
        case WaitKind::NextFrame:
            return time.frameCount > e.frame;
        // A little slack: the clocks are sums of frame times, and 30 frames of 1/60 s are half a second.
        case WaitKind::GameSeconds:
            return time.frameCount > e.frame && time.time >= e.until - 1e-9;
        case WaitKind::RealSeconds:
            return time.frameCount > e.frame && time.realTime >= e.until - 1e-9;
        case WaitKind::Until:
            return e.condition && e.condition();
        default:
            return false;
    }
}

void SequenceRunner::runPhase(const Time& time, bool endOfFrame, bool fixed) {
    // Sequences started during this pass wait for the next one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!due(entries_[i], time, endOfFrame, fixed)) continue;
        Component* host = entries_[i].host.get();
        if (!host || !host->gameObject().activeInHierarchy()) {
            kill(i);
            continue;
        }
        resume(i, time);
    }
    if (needsCompact_ && running_ < 0) compact();
}

void SequenceRunner::runFramePhase(const Time& time) {
    runPhase(time, false, false);
}
void SequenceRunner::runEndOfFrame(const Time& time) {
    runPhase(time, true, false);
}
void SequenceRunner::runFixedStep(const Time& time) {
    runPhase(time, false, true);
}

void SequenceRunner::compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.root; });
    needsCompact_ = false;
}

void SequenceRunner::stopHostedBy(const GameObject& object) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].dead && entries_[i].hostObjectSlot == object.slot()) {
            Component* host = entries_[i].host.get();
            if (!host || &host->gameObject() == &object) kill(i);
        }
}

void SequenceRunner::stopHostedBy(const Component& component) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].dead && entries_[i].host.get() == &component) kill(i);
}

void SequenceRunner::stopAll() {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].dead) kill(i);
    if (running_ < 0) compact();
}

size_t SequenceRunner::steppingEveryFrame() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        return !e.dead && (e.kind == WaitKind::NextFrame || e.kind == WaitKind::EndOfFrame);
    }));
}

size_t SequenceRunner::running() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

}  // namespace eng
