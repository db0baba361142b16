// Frames while the promotion service is slow: the ad-service client fetches its list and then waits
// for pictures that a server on loopback drips out one byte every 20 ms. Every frame is timed with the
// wall clock, paced at 60 per second, for `seconds` (first argument, default 3). Prints the frame times
// with the picture transfers in flight and without any, and how many frames ran while bytes dripped.
// Goal: no frame waits on the network. A frame that waited would take at least the drip's 20 ms; the
// worst frame with the pictures in flight stays far under one 60 Hz frame (16.7 ms).
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphics/GraphicsSystem.h"
#include "engine/net/AppServices.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/World.h"
#include "services/VelmoHandler.h"

namespace {

using Clock = std::chrono::steady_clock;

// "/config" answers at once; anything else is a picture dripped a byte at a time.
class DripServer {
public:
    DripServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~DripServer() {
        stop_ = true;
        thread_.join();
        for (std::thread& t : clients_) t.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Before the first request: the list names the server's own address.
    void setConfig(std::string config) { config_ = std::move(config); }
    long long dripped() const { return dripped_; }

private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) clients_.emplace_back([this, c] { serve(c); });
        }
    }
    void serve(int c) {
        std::string head;
        char buf[2048];
        while (!stop_ && head.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
        }
        auto send = [&](const std::string& s) { return ::send(c, s.data(), s.size(), MSG_NOSIGNAL) > 0; };
        if (head.rfind("GET /config ", 0) == 0) {
            send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(config_.size()) + "\r\n\r\n" +
                 config_);
        } else {
            send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            while (!stop_ && send("x")) {
                ++dripped_;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        ::close(c);
    }
    std::string config_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long long> dripped_{0};
    std::thread thread_;
    std::vector<std::thread> clients_;
};

struct Figures {
    std::vector<double> ms;
    double percentile(double p) const {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0
                         : s[std::min(s.size() - 1, static_cast<size_t>(p * static_cast<double>(s.size())))];
    }
    double mean() const {
        double t = 0;
        for (double v : ms) t += v;
        return ms.empty() ? 0 : t / static_cast<double>(ms.size());
    }
};

// Runs frames paced at 60 per second for `seconds`, with the client started against `configUrl` (none:
// no client at all).
Figures run(double seconds, const std::string& configUrl, const std::filesystem::path& data) {
    eng::NullRenderer renderer;
    eng::PreferenceStore prefs(data / "prefs.json");
    eng::PreferenceStore::setCurrent(&prefs);
    eng::GraphicsSystem graphics(renderer);
    eng::AppServices services({.remoteConfigUrl = configUrl, .dataFolder = data}, &renderer, &prefs);
    eng::AppServices::setCurrent(&services);
    Figures f;
    {
        eng::World world;
        world.addSystem(&graphics);
        world.addSystem(&services);
        if (!configUrl.empty()) {
            VelmoHandler* h = VelmoHandler::Instance(world);
            VelmoHandler::LogDebug = false;
            h->downloadLimits.totalSeconds = seconds + 10;  // the drip outlasts the run
            h->Initialize(VelmoConfig());
        }
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        auto next = Clock::now();
        while (Clock::now() < end) {
            const auto t0 = Clock::now();
            world.frame(1.0 / 60.0);
            f.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            next += std::chrono::microseconds(16'667);
            std::this_thread::sleep_until(next);
        }
        services.shutdown();
    }
    eng::AppServices::setCurrent(nullptr);
    eng::PreferenceStore::setCurrent(nullptr);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 3.0;
    std::string pattern = (std::filesystem::temp_directory_path() / "cross-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const std::filesystem::path data = pattern;
    eng::Device::setDataFolder(data);

    // Three pictures, all dripping: the client waits on the first one for the whole run.
    DripServer server;
    nlohmann::json entries = nlohmann::json::array();
    for (const char* id : {"harbor", "sky", "canyon"})
        entries.push_back({{"enabledAndroid", true},
                           {"location", "main"},
                           {"adType", "image"},
                           {"adId", id},
                           {"sourceMediaAndroid", server.url(std::string("/media/") + id + ".png")},
                           {"localFile", std::string(id) + ".png"},
                           {"linkAndroid", "market://details?id=x"},
                           {"appBundleIdAndroid", std::string("com.example.") + id}});
    server.setConfig(nlohmann::json{{"ads", nlohmann::json{{"ads", entries}}.dump()}}.dump());

    std::filesystem::create_directories(data / "quiet");
    std::filesystem::create_directories(data / "drip");
    const Figures quiet = run(seconds, "", data / "quiet");
    const Figures drip = run(seconds, server.url("/config"), data / "drip");

    std::printf("cross_promo_bench: %.1f s of frames at 60 per second\n", seconds);
    std::printf("  %-22s %8s %8s %8s %8s\n", "", "frames", "mean ms", "p99 ms", "max ms");
    std::printf("  %-22s %8zu %8.3f %8.3f %8.3f\n", "no service", quiet.ms.size(), quiet.mean(),
                quiet.percentile(0.99), quiet.percentile(1.0));
    std::printf("  %-22s %8zu %8.3f %8.3f %8.3f\n", "pictures dripping", drip.ms.size(), drip.mean(),
                drip.percentile(0.99), drip.percentile(1.0));
    std::printf("  bytes dripped during the run: %lld (one every 20 ms; the transfer never ended)\n",
                server.dripped());
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
