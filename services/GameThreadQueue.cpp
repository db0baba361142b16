#include "services/GameThreadQueue.h"

namespace {

// Made while the program starts, on its main thread, before any service thread exists.
GameThreadQueue gShared;

}  // namespace

GameThreadQueue& GameThreadQueue::shared() {
    return gShared;
}

void GameThreadQueue::runOnGameThread(std::function<void()> work) {
    if (onGameThread())
        work();
    else
        post(std::move(work));
}
