#pragma once
// The worker thread of a desktop stand-in for a phone service (the rewarded-video network, the game
// services): it does a job's work off the game thread and answers from there, as a phone's libraries
// do. An answer waits until the game's real-time clock reaches the job's due time, and the game
// thread's tick() waits for every answer that is due, so a headless run with a fixed frame time gets
// each answer in the same frame every time, however fast the machine is.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class DesktopWorker {
public:
    explicit DesktopWorker(std::string name);
    ~DesktopWorker();  // drops the jobs not yet answered and joins the thread
    DesktopWorker(const DesktopWorker&) = delete;
    DesktopWorker& operator=(const DesktopWorker&) = delete;

    // `work` runs on the worker as soon as it is free, then `answer` runs there too once the clock has
    // reached `due` (real seconds of the game's clock). Jobs answer in the order they were posted; a
    // due time earlier than the previous job's is moved up to it.
    void post(double due, std::function<void()> work, std::function<void()> answer);
    // Game thread, once a frame: the clock is now `now`; returns when every job due by then has answered
    // (or after a few seconds, with a warning, if a job hangs).
    void tick(double now);
    size_t unanswered() const;
    bool onWorker() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    struct Job {
        double due;
        std::function<void()> work, answer;
    };
    void run();

    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the worker: a job or a clock step
    std::condition_variable answered_;  // tick(): a job answered
    std::deque<Job> jobs_;
    double clock_ = 0;
    double lastDue_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};
