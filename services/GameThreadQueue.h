#pragma once
// The game's own queue of work handed from the platform services' threads (an advertising network's
// loader, a game-services sign-in) to the game thread, where everything that touches the scene runs.
// Any thread posts; the desktop services' host drains it once a frame at the end of the input phase,
// right after their workers have answered, running the work in the order it was posted.
#include <cstddef>
#include <functional>
#include <thread>

#include "engine/net/MainThreadQueue.h"

class GameThreadQueue {
public:
    // The game's one queue; its game thread is the thread that started the program.
    static GameThreadQueue& shared();

    void post(std::function<void()> work) { queue_.post(std::move(work)); }  // any thread
    // Runs the work at once when called on the game thread, else posts it.
    void runOnGameThread(std::function<void()> work);
    size_t drain() { return queue_.drain(); }  // game thread; returns how many ran
    size_t pending() const { return queue_.pending(); }
    void clear() { queue_.clear(); }  // drops what waits (a world being torn down)

    bool onGameThread() const { return std::this_thread::get_id() == gameThread_; }

private:
    std::thread::id gameThread_ = std::this_thread::get_id();
    eng::MainThreadQueue queue_;
};
