// How long a player waits from launching the game to a menu they can use: the game is started afresh
// (a new data folder, as on a first start) in a window several times, once with an empty shader cache
// (the driver compiles every shader, as after installing) and then with the cache the first run filled.
// Each run is timed from just before the program is started, by the lines the game writes as it first
// shows each scene ("shown: the first frame of scene ... at ..."), so the figures include loading the
// program and its libraries. Prints min, median and max of
//   first frame  the start scene on screen
//   logo         the studio logo on screen (the start scene waits 0.4 s by design)
//   menu         the menu on screen and answering (the logo waits for the promotion data by design:
//                at least 1.5 s, 4 s when there is none, as here without a network)
//   beyond waits the menu's time less the design's waits: loading and drawing the player waits for
//                although nobody asked for it (goal < 150 ms)
// Needs a display (Xvfb on a server):
//
//   build/release/bench/cold_start_bench [--runs N] [--window WxH] [--program PATH]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Run {
    double firstFrame = -1, logo = -1, menu = -1;  // seconds from the launch
    double menuWait = -1;                          // the logo's wait for the promotion data, as it said
    bool ok() const { return firstFrame >= 0 && logo >= 0 && menu >= 0 && menuWait >= 0; }
    double beyondWaits() const { return menu - 0.4 - menuWait; }
};

std::optional<double> numberAfter(const std::string& line, const char* marker) {
    const size_t at = line.find(marker);
    if (at == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(line.c_str() + at + std::strlen(marker), &end);
    if (end == line.c_str() + at + std::strlen(marker)) return std::nullopt;
    return v;
}

// Starts the game, reads what it writes until the menu is shown (or 30 s pass), then ends it.
std::optional<Run> launch(const std::string& program, const std::string& window, const fs::path& dataDir,
                          const fs::path& shaderCache, std::string& log) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "MESA_SHADER_CACHE_DIR=", 22) != 0) env.emplace_back(*e);
    env.push_back("MESA_SHADER_CACHE_DIR=" + shaderCache.string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string data = dataDir.string();
    std::vector<const char*> args = {program.c_str(), "--window",  window.c_str(), "--data-dir",
                                     data.c_str(),    "--seconds", "30",           nullptr};
    pid_t pid = 0;
    const Clock::time_point t0 = Clock::now();
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                               const_cast<char* const*>(args.data()), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        log = std::string("cannot start ") + program + ": " + std::strerror(rc);
        return std::nullopt;
    }
    Run run;
    std::string pending;
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    while (run.menu < 0 && seconds() < 30) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        const double at = seconds();
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            const std::string line = pending.substr(0, nl);
            log += line + "\n";
            if (line.find("first frame of scene start ") != std::string::npos) run.firstFrame = at;
            if (line.find("first frame of scene brevant ") != std::string::npos) run.logo = at;
            if (line.find("first frame of scene menu ") != std::string::npos) run.menu = at;
            if (auto w = numberAfter(line, "opening the menu after ")) run.menuWait = *w;
        }
    }
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            break;
        }
        usleep(100000);
    }
    if (pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    if (!run.ok()) return std::nullopt;
    return run;
}

void printRow(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("  %-13s %8.0f %8.0f %8.0f\n", what, v.front() * 1e3, v[v.size() / 2] * 1e3, v.back() * 1e3);
}

void printSet(const char* title, const std::vector<Run>& runs) {
    std::printf("%s (%zu runs)           min   median      max (ms)\n", title, runs.size());
    std::vector<double> first, logo, menu, beyond;
    for (const Run& r : runs) {
        first.push_back(r.firstFrame);
        logo.push_back(r.logo);
        menu.push_back(r.menu);
        beyond.push_back(r.beyondWaits());
    }
    printRow("first frame", first);
    printRow("logo", logo);
    printRow("menu", menu);
    printRow("beyond waits", beyond);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string window = "1280x720";
    std::string program;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (a == "--window" && i + 1 < argc) {
            window = argv[++i];
        } else if (a == "--program" && i + 1 < argc) {
            program = argv[++i];
        } else {
            std::fprintf(stderr, "usage: cold_start_bench [--runs N] [--window WxH] [--program PATH]\n");
            return 2;
        }
    }
    if (runs < 1 || runs > 100) {
        std::fprintf(stderr, "cold_start_bench: --runs takes 1 to 100\n");
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "cold_start_bench: needs a display (run it under Xvfb on a server)\n");
        return 2;
    }
    std::error_code ec;
    if (program.empty())
        program = (fs::read_symlink("/proc/self/exe", ec).parent_path() / "../bin/game").string();
    if (!fs::exists(program, ec)) {
        std::fprintf(stderr, "cold_start_bench: no game at %s (use --program)\n", program.c_str());
        return 2;
    }
    char pattern[] = "/tmp/cold_start_bench.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("cold_start_bench: a working folder");
        return 2;
    }
    const fs::path work = pattern;
    std::printf("cold_start_bench: %s, window %s, a new data folder each run, no network\n", program.c_str(),
                window.c_str());
    std::vector<Run> cold, warm;
    int code = 0;
    for (int i = 0; i < 2 * runs && code == 0; ++i) {
        const bool coldCache = i < runs;
        // Every cold run gets an empty cache of its own; the warm runs share the one the first run filled.
        const fs::path cache = work / (coldCache ? "cache" + std::to_string(i) : "cache0");
        const fs::path data = work / ("data" + std::to_string(i));
        std::string log;
        auto run = launch(program, window, data, cache, log);
        if (!run) {
            std::fprintf(stderr, "cold_start_bench: run %d did not reach the menu; the game wrote:\n%s",
                         i + 1, log.c_str());
            code = 1;
            break;
        }
        (coldCache ? cold : warm).push_back(*run);
    }
    if (code == 0) {
        printSet("empty shader cache", cold);
        printSet("warm shader cache ", warm);
        std::vector<double> beyond;
        for (const Run& r : warm) beyond.push_back(r.beyondWaits());
        std::sort(beyond.begin(), beyond.end());
        std::printf("  goal: beyond the waits < 150 ms with a warm cache (median): %s\n",
                    beyond[beyond.size() / 2] < 0.150 ? "met" : "NOT met");
    }
    fs::remove_all(work, ec);
    return code;
}
