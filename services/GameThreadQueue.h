#pragma once
// Work handed from the platform services' own threads (an advertising network's loader, a game-services
// sign-in) to the game thread, where everything that touches the scene runs. Any thread posts; the
// platform's host drains the queue once a frame, first thing in the update phase, running the work in
// the order it was posted. Work posted while draining waits for the next drain.
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class GameThreadQueue {
public:
    // The game's one queue; its game thread is the thread that started the program.
    static GameThreadQueue& shared();

    void post(std::function<void()> work);  // any thread
    // Runs the work at once when called on the game thread, else posts it.
    void runOnGameThread(std::function<void()> work);
    size_t drain();  // game thread; returns how many ran
    size_t pending() const;
    void clear();  // drops what waits (a world being torn down)

    bool onGameThread() const { return std::this_thread::get_id() == gameThread_; }

private:
    std::thread::id gameThread_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;  // kept between drains so its storage is reused
};
