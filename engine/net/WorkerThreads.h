#pragma once
// A few threads that run queued tasks in the order they were posted: the platform services' work that
// must never run on the game thread (network transfers, file writes, picture decoding).
//
// Every accepted task runs exactly once, also while stopping: stop() lets the workers finish the queue
// and joins them, so tasks that must report (a transfer's callback) always do. Tasks that can be long
// check their service's own stop flag and return early.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class WorkerThreads {
public:
    // `name` names the threads (seen in a debugger, at most 15 characters); `maxQueued` bounds the tasks
    // waiting to start.
    WorkerThreads(std::string name, int threads, size_t maxQueued);
    ~WorkerThreads();  // stop()
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Queues a task. False, and the task is dropped unrun, when the queue is full or stop() was called.
    bool post(std::function<void()> task);
    // Refuses new tasks, waits for the queued ones to run and joins the threads. Safe to call twice;
    // never call it from one of the workers.
    void stop();
    bool stopping() const;
    size_t queued() const;
    // True when the calling thread is one of these workers.
    bool onWorker() const;

private:
    void run();

    std::string name_;
    size_t maxQueued_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace eng
