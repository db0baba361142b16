// Replay files (--replay, and the best race the game reads back): the input is a file's bytes, read and
// checked as the program reads one, then shown in a headless world: its start state put back (clocks,
// random sources, input, bindings, class-wide fields) and every frame's input delivered. A bad file must
// be one error line or one load error, nothing else.
//
// The trailer's checksum is set to fit the input before it is read, or nearly every change the fuzzer
// makes would stop at the checksum and the reader behind it would never be reached. The seeds were
// recorded by the version "fuzz".
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/ReplayFile.h"
#include "engine/app/ReplaySession.h"
#include "engine/platform/Device.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::quietLog();
        eng::Device::setDataFolder(fuzz::scratchFolder());
        return true;
    }();
    (void)ready;
    std::string bytes(fuzz::text(data, size));
    if (bytes.size() >= 12 + eng::Replay::kTrailerBytes) {
        uint64_t h = 14695981039346656037ull;  // 64-bit FNV-1a over everything before the checksum
        for (size_t i = 0; i + 8 < bytes.size(); ++i)
            h = (h ^ static_cast<uint8_t>(bytes[i])) * 1099511628211ull;
        for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>(h >> (8 * i));
    }
    std::string error;
    const auto replay = eng::parseReplay(bytes, "fuzz.replay", "fuzz", error);
    if (!replay) return 0;

    eng::World world;
    eng::ReplayConfig config;
    config.version = "fuzz";
    eng::ReplaySession session(world, config, 0);
    session.beginShowing(*replay);
    try {
        session.sceneBuilding(world, replay->header["scene"].get<std::string>());
    } catch (const eng::LoadError&) {
    }
    double step = 0;
    while (session.nextShownFrame(step))
        world.input().beginFrame();  // the events, as the input phase applies them
    (void)session.endShowing(error);
    return 0;
}
