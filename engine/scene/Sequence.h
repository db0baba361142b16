#pragma once
// Timed sequences: C++20 coroutines hosted by a component and resumed by the world on the game thread.
//
//   eng::Sequence HUDManager::countDown() {
//       co_await eng::waitSeconds(1);      // game time: stands still while the world is frozen
//       co_await eng::waitRealSeconds(1);  // real time
//       co_await eng::nextFrame();
//       co_await eng::waitUntil([this] { return ready; });
//       co_await otherSequence();          // runs a nested sequence to its end
//   }
//
// A sequence that captures other objects must hold handles and check them after each wait.
#include <coroutine>
#include <cstddef>
#include <functional>

namespace eng {

class Sequence {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the sequence awaiting this one, if nested

        // Coroutine frames come from a pool: sequences started at race events (lane changes, blinking
        // lamps) then cost no heap allocation once the pool has warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }

    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a sequence runs it inside the awaiting one until it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() const noexcept {}

private:
    Handle h_;
};

enum class WaitKind { NextFrame, GameSeconds, RealSeconds, EndOfFrame, FixedStep, Until };

// Records the wait of the sequence being resumed; used by the awaiters below.
void suspendCurrentSequence(std::coroutine_handle<> at, WaitKind kind, double seconds,
                            std::function<bool()> until);

struct SequenceWait {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { suspendCurrentSequence(h, kind, seconds, nullptr); }
    void await_resume() const noexcept {}
};

struct SequenceWaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h) {
        suspendCurrentSequence(h, WaitKind::Until, 0, std::move(condition));
    }
    void await_resume() const noexcept {}
};

inline SequenceWait nextFrame() {
    return {WaitKind::NextFrame};
}
inline SequenceWait waitSeconds(double seconds) {
    return {WaitKind::GameSeconds, seconds};
}
inline SequenceWait waitRealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds};
}
inline SequenceWait endOfFrame() {
    return {WaitKind::EndOfFrame};
}
inline SequenceWait nextFixedStep() {
    return {WaitKind::FixedStep};
}
inline SequenceWaitUntil waitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}

}  // namespace eng
