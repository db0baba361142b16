/*
 * Two servers that each bind a port in the constructor, serve from a background thread of their
 * own and join it in the destructor, so a test needs only to construct one and ask for its url().
 * In LoopbackServer the test's calls and the request handlers meet in maps guarded by one mutex,
 * and a gated answer sleeps on a condition variable until open(). FaultServer takes its behaviour
 * once, at construction; its thread accepts a connection, reads the request head and plays the
 * fault, checking a stop flag between short waits.
 */
#pragma once
// HTTP servers on 127.0.0.1 for the tests of the online services, on a port the system picks.
//
// LoopbackServer is a real HTTP server (cpp-httplib) answering from a table of paths that tests may
// change while it runs, and counting the requests per path. FaultServer speaks just enough HTTP over a
// raw socket to misbehave on purpose: reset the connection mid-body, never answer, drip, cut the body
// short, send more than asked for.
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string type = "application/octet-stream";
        std::string location;  // for 3xx answers
        bool gated = false;    // wait for open() before answering (at most 10 s)
    };

    LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>()) {}
    // Takes a ready-made server so that a test can pass an httplib::SSLServer; url() then starts
    // with https.
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); };
        server_->Get(".*", handle);
        server_->Post(".*", handle);
        // Binding comes before the thread starts, so port_ no longer changes once port() or url()
        // can be called.
        port_ = server_->bind_to_any_port("127.0.0.1");
        // The constructor returns only once the server is running, so a test can connect at once
        // and the destructor's stop() never meets a server that has yet to start.
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The gate opens first, because a handler still waiting on it could otherwise hold up the join
    // for as long as 10 s. The join comes before the members the handlers use are destroyed.
    ~LoopbackServer() {
        open();
        server_->stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return std::string(https() ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    void set(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    void remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        answers_.erase(path);
    }
    // A request is counted on arrival, before any gate, so a test can see hits() rise while the
    // answer is still held back. Requests answered with 404 count too.
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    int totalHits() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [path, count] : hits_) n += count;
        return n;
    }
    std::vector<std::string> posted(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = posts_.find(path);
        return it == posts_.end() ? std::vector<std::string>{} : it->second;
    }
    // Lets gated answers go.
    void open() {
        {
            // Setting the flag under the mutex keeps a handler from checking it, missing the
            // notification and then going to sleep. The flag is not cleared again, so after one
            // open() later gated answers go out without waiting.
            std::lock_guard lock(mutex_);
            gateOpen_ = true;
        }
        gate_.notify_all();
    }
    // Turns true once a gated answer has passed the gate, whether open() released it or the 10 s
    // ran out.
    bool answeredGated() const { return answeredGated_; }

private:
    bool https() const { return dynamic_cast<httplib::SSLServer*>(server_.get()) != nullptr; }
    void answer(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        ++hits_[req.path];
        if (req.method == "POST") posts_[req.path].push_back(req.body);
        auto it = answers_.find(req.path);
        if (it == answers_.end()) {
            res.status = 404;
            res.set_content("not here", "text/plain");
            return;
        }
        // A copy, because the wait below releases the mutex: set() or remove() may then change the
        // table, and this request still gets the answer it found on arrival.
        Answer a = it->second;
        if (a.gated) {
            // Waiting gives up the lock, so other requests and the test's own calls go on
            // meanwhile. If open() came earlier, the predicate is already true and nothing waits.
            gate_.wait_for(lock, std::chrono::seconds(10), [this] { return gateOpen_; });
            answeredGated_ = true;
        }
        res.status = a.status;
        if (!a.location.empty()) res.set_header("Location", a.location);
        res.set_content(a.body, a.type.c_str());
    }

    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
    // Guards gateOpen_ and the three maps below; mutable so that the const queries can lock it.
    mutable std::mutex mutex_;
    std::condition_variable gate_;
    bool gateOpen_ = false;
    std::atomic<bool> answeredGated_{false};
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::vector<std::string>> posts_;
};

// Connections are served one after another on the single thread, so a second client waits in the
// listen queue until the first one's fault has played out.
class FaultServer {
public:
    enum class Fault {
        ResetMidBody,  // headers and part of the body, then a TCP reset
        NeverAnswer,   // reads the request and holds the connection, silent
        SlowDrip,      // a long body, one byte every 50 ms
        Truncated,     // claims 5000 bytes, sends 1000 and closes
        Endless,       // no length, bytes until the client gives up
    };

    explicit FaultServer(Fault fault) : fault_(fault) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // was.
        addr.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    // The thread sees the flag at its next check, and the listener is closed only after the join,
    // when nothing polls it any more.
    ~FaultServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    std::string url(const std::string& path = "/x.png") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Counts accepted connections, even one that closes before sending a full request.
    int connections() const { return connections_; }

    // An address where nothing listens: connecting is refused.
    static std::string refusedUrl() {
        // The socket is bound to obtain a free port number but never listens, and closing it
        // leaves that port without a server.
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x.png";
    }

private:
    // False on a timeout and on a poll error alike. Callers pass 20 ms so that their loops get
    // back to checking stop_.
    bool waitReadable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }
    bool send(int fd, const std::string& s) {
        // True only if the whole string was taken, which ends the sending loops once the client
        // has gone. MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
        // SIGPIPE that would kill the test program.
        return ::send(fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
    }
    void run() {
        while (!stop_) {
            if (!waitReadable(listener_, 20)) continue;
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections_;
            serve(fd);
        }
    }
    void serve(int fd) {
        // The request's head.
        std::string head;
        char buf[1024];
        // Reads up to the blank line that ends the head, which may arrive in several pieces. A
        // client that closes early ends the loop too, and the fault is still played.
        while (!stop_ && head.find("\r\n\r\n") == std::string::npos) {
            if (!waitReadable(fd, 20)) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
        }
        const std::string body(1000, 'x');
        switch (fault_) {
            case Fault::ResetMidBody: {
                send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + body);
                linger l{1, 0};  // close with a reset, not a goodbye
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                break;
            }
            case Fault::NeverAnswer:
                // A peek that returns 0 means the client has closed its side, so the connection is
                // held until then or until the server stops.
                while (!stop_ && !(waitReadable(fd, 20) && ::recv(fd, buf, sizeof buf, MSG_PEEK) == 0)) {
                }
                break;
            case Fault::SlowDrip:
                // At one byte every 50 ms the promised 5000 bytes would take 250 s.
                send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n");
                while (!stop_ && send(fd, "x")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                break;
            case Fault::Truncated:
                send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + body);
                break;
            case Fault::Endless:
                // Without a Content-Length the body lasts until the connection closes, so the
                // client cannot tell how much is still to come.
                send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                while (!stop_ && send(fd, std::string(64 * 1024, 'y'))) {
                }
                break;
        }
        ::close(fd);
    }

    Fault fault_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace testing_support
