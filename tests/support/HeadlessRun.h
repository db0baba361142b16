#pragma once
// One run of the game program headless, as a player's bug report would make it: a folder of its own for
// the data, the input script and the trace, the trace read back line by line, the program's output kept.
// The folder goes with the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Runner.h"

namespace testing_support {

class HeadlessRun {
public:
    std::filesystem::path dir;  // data/, input.txt, trace.jsonl
    int exitCode = -1;
    std::string out, errors;            // what the program wrote to stdout and stderr
    std::string text;                   // the trace as written
    std::vector<nlohmann::json> lines;  // the trace, one object a line ("t": game seconds, "rt": real)

    HeadlessRun() {
        dir = std::filesystem::temp_directory_path() /
              ("headless-run-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
    }
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;
    ~HeadlessRun() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Runs `game --headless` with `args` (scene, seconds, trace fields...), the data folder and the trace
    // file in the run's folder, and `script` as the input script when it is not empty.
    int run(const std::vector<std::string>& args, const std::string& script = "",
            const eng::GameSetup& setup = {}) {
        std::vector<std::string> all{"game",        "--headless",
                                     "--data-dir",  (dir / "data").string(),
                                     "--trace-out", (dir / "trace.jsonl").string()};
        if (!script.empty()) {
            std::ofstream(dir / "input.txt") << script;
            all.insert(all.end(), {"--input", (dir / "input.txt").string()});
        }
        all.insert(all.end(), args.begin(), args.end());
        std::vector<const char*> argv;
        for (const auto& a : all) argv.push_back(a.c_str());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        exitCode = eng::runGame(static_cast<int>(argv.size()), argv.data(), setup);
        out = testing::internal::GetCapturedStdout();
        errors = testing::internal::GetCapturedStderr();
        std::ifstream in(dir / "trace.jsonl");
        std::stringstream whole;
        whole << in.rdbuf();
        text = whole.str();
        std::istringstream each(text);
        for (std::string line; std::getline(each, line);) lines.push_back(nlohmann::json::parse(line));
        return exitCode;
    }

    // The first line (from `after` real seconds on) where `pred` holds; null when none does.
    template <class P>
    const nlohmann::json* first(P pred, double after = 0) const {
        for (const auto& l : lines)
            if (l["rt"].get<double>() >= after && pred(l)) return &l;
        return nullptr;
    }
    // Game time of the first line where `pred` holds, or -1.
    template <class P>
    double firstTime(P pred) const {
        for (const auto& l : lines)
            if (pred(l)) return l["t"].get<double>();
        return -1;
    }
    // The first line at or after game time `t` (real time `rt`); the last line when the run ended sooner.
    const nlohmann::json& at(double t) const { return from("t", t); }
    const nlohmann::json& atReal(double rt) const { return from("rt", rt); }

private:
    const nlohmann::json& from(const char* clock, double seconds) const {
        static const nlohmann::json none;
        for (const auto& l : lines)
            if (l[clock].get<double>() + 1e-9 >= seconds) return l;
        return lines.empty() ? none : lines.back();
    }
};

}  // namespace testing_support
