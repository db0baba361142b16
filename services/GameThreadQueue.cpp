#include "services/GameThreadQueue.h"

namespace {

// Made while the program starts, on its main thread, before any service thread exists.
GameThreadQueue gShared;

}  // namespace

GameThreadQueue& GameThreadQueue::shared() {
    return gShared;
}

void GameThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void GameThreadQueue::runOnGameThread(std::function<void()> work) {
    if (onGameThread())
        work();
    else
        post(std::move(work));
}

size_t GameThreadQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return 0;
        running_.swap(pending_);
    }
    // Outside the lock: the work may post more, which runs at the next drain.
    for (auto& work : running_) work();
    const size_t ran = running_.size();
    running_.clear();
    return ran;
}

size_t GameThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void GameThreadQueue::clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
}
