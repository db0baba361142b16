// Writes the game's sounds as mono Ogg Vorbis files: soundgen OUTPUT_DIR PATH...
// Each PATH is a resource path ("sounds/horn"); every clip the generator knows must be asked for, so the
// build's list of outputs and the generator cannot drift apart.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/soundgen/Clips.h"
#include "tools/soundgen/Master.h"
#include "tools/soundgen/OggWriter.h"

int main(int argc, char** argv) {
    using namespace soundgen;
    if (argc < 3) {
        std::fprintf(stderr, "usage: soundgen OUTPUT_DIR PATH...\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::map<std::string, ClipDef> known;
    for (auto list : {effectClips(), musicClips()})
        for (const ClipDef& c : list) known.emplace(c.path, c);

    std::vector<ClipDef> wanted;
    for (int i = 2; i < argc; ++i) {
        auto it = known.find(argv[i]);
        if (it == known.end()) {
            std::fprintf(stderr, "soundgen: no clip named '%s'\n", argv[i]);
            return 1;
        }
        wanted.push_back(it->second);
        known.erase(it);
    }
    for (const auto& [path, clip] : known) {
        std::fprintf(stderr, "soundgen: clip '%s' is made but not listed as a build output\n", path.c_str());
        return 1;
    }

    // One thread per clip: they share nothing, and the music takes longest.
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> failed(wanted.size(), 0);
    std::vector<std::string> reports(wanted.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < wanted.size(); ++i) {
        threads.emplace_back([&, i] {
            const ClipDef& c = wanted[i];
            const Buffer b = c.make();
            const std::filesystem::path file = outDir / (c.path + ".ogg");
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            std::filesystem::remove(outDir / (c.path + ".wav"), ec);  // left by older builds, found first
            if (!writeOggAtPeak(file.string(), b)) {
                failed[i] = 1;
                reports[i] = "cannot write " + file.string();
                return;
            }
            char line[160];
            std::snprintf(line, sizeof line, "%-22s %6.2f s  peak %5.1f dBFS%s", c.path.c_str(),
                          static_cast<double>(b.size()) / kRate, 20 * std::log10(std::max(peakOf(b), 1e-9)),
                          c.loop ? "  loop" : "");
            reports[i] = line;
        });
    }
    for (auto& t : threads) t.join();
    int bad = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        std::fprintf(failed[i] ? stderr : stdout, "soundgen: %s\n", reports[i].c_str());
        bad += failed[i];
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soundgen: %zu clips in %.1f s\n", wanted.size(), seconds);
    return bad ? 1 : 0;
}
