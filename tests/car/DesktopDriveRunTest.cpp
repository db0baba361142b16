// The practice road driven end to end through the headless game program with an input script, first
// with the keyboard and then with a gamepad, as a desktop player would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/app/Runner.h"

namespace {

TEST(DesktopDriveRun, ThePracticeRoadIsDrivenWithTheKeyboardAloneAndWithAGamepad) {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("desktop-drive-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string trace = (dir / "trace.jsonl").string(), script = (dir / "input.txt").string();
    std::ofstream(script) << R"(
        1.0 key tap Right          # lane 1 -> 2
        2.0 key down Down          # brake held two seconds, changing lane meanwhile
        2.5 key tap A              # lane 2 -> 1
        4.0 key up Down
        5.0 pad tap DpadRight      # lane 1 -> 2
        6.0 pad axis LeftX 0.9     # a flick right, held: one lane, 2 -> 3
        7.0 pad axis LeftX 0
        8.0 pad axis RightTrigger 1
        9.0 pad axis RightTrigger 0
    )";
    const std::vector<std::string> args{"game", "--headless", "--scene", "practice", "--seconds", "10",
                                        "--input", script, "--trace", "CarMover.curLaneNo,CarMover.brakePressed",
                                        "--trace-every", "0.1", "--trace-out", trace,
                                        "--data-dir", (dir / "data").string()};
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    ASSERT_EQ(eng::runGame(static_cast<int>(argv.size()), argv.data(), eng::GameSetup{}), 0);

    std::vector<nlohmann::json> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    auto at = [&](double t) -> const nlohmann::json& {
        for (const auto& l : lines)
            if (l["t"].get<double>() + 1e-9 >= t) return l;
        return lines.back();
    };
    struct Expect {
        double t;
        int lane;
        bool braking;
    } expected[] = {{0.9, 1, false}, {1.9, 2, false}, {2.4, 2, true}, {3.9, 1, true}, {4.5, 1, false},
                    {5.9, 2, false}, {6.9, 3, false}, {7.9, 3, false}, {8.5, 3, true}, {9.5, 3, false}};
    for (const Expect& e : expected) {
        EXPECT_EQ(at(e.t)["CarMover.curLaneNo"].get<int>(), e.lane) << "at " << e.t << " s";
        EXPECT_EQ(at(e.t)["CarMover.brakePressed"].get<bool>(), e.braking) << "at " << e.t << " s";
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
