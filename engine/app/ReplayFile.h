#pragma once
// A replay: what drives one race, kept small enough to keep several and mail one with a bug report.
// Where the race starts (the clocks, the random sources, the input state, the class-wide fields, as JSON)
// and then every frame's time and input events, so that running those frames again gives the same race.
//
// File layout, little-endian:
//   "RPLY" u32 format              magic and format (kFormat)
//   u32 n, n bytes                 the header: JSON text (version, scene, recorded, start state)
//   frames                         one record a frame (ReplayFrameWriter)
//   trailer, 48 bytes              "RPND" u32 flags, u64 frames, u64 frame bytes, f64 score,
//                                  u64 end state, u64 checksum
// The checksum (64-bit FNV-1a) covers every byte before it, so a damaged file is found before anything
// of it is used. A crash writes the same layout with flag kCutShort (the race up to the crash).
//
// A frame record: one tag byte, then what the tag says follows:
//   tag bits 0-1   the frame time: 0 same as the frame before, 1 whole microseconds (varint),
//                  2 an 8-byte double
//   tag bit 2      input events follow: varint count, then each event (u8 type, then its data: a key;
//                  a touch's id and position; a widget's name and action; a gamepad's device, control
//                  or axis and value)
//   tag bit 3      the screen changed: varint width, varint height, f32 dpi
// so an idle frame at a steady rate takes one byte.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace eng {

struct ReplayScreen {
    int width = 0, height = 0;
    float dpi = 0;
    bool operator==(const ReplayScreen&) const = default;
};

// Appends frame records to a buffer reserved once, so recording a frame never allocates.
class ReplayFrameWriter {
public:
    void reset(size_t maxBytes);  // empties and reserves; a frame that would pass maxBytes is refused
    // False (and nothing added) when the frame does not fit any more.
    bool add(double step, const std::vector<InputEvent>& events, const ReplayScreen& screen);
    void dropLast();  // takes back the last frame added (at most one)
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    uint64_t frames() const { return frames_; }

private:
    bool room(size_t n) const { return bytes_.size() + n <= maxBytes_; }
    std::vector<uint8_t> bytes_;
    size_t maxBytes_ = 0;
    uint64_t frames_ = 0;
    double lastStep_ = -1;
    ReplayScreen lastScreen_;
    size_t lastStart_ = SIZE_MAX;
    double lastStepBefore_ = -1;
    ReplayScreen lastScreenBefore_;
};

// Reads frame records back. Every value is checked: a damaged record ends the reading with an error.
class ReplayFrameReader {
public:
    explicit ReplayFrameReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    enum class Result { Frame, End, Bad };
    // The next frame: its time, its events (the vector is reused), and the screen when it changed.
    Result next(double& step, std::vector<InputEvent>& events, std::optional<ReplayScreen>& screen);
    const std::string& error() const { return error_; }

private:
    bool byte(uint8_t& out);
    bool varint(uint64_t& out);
    bool f32(float& out);
    bool text(std::string& out);
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
    double lastStep_ = -1;
    std::string error_;
};

struct ReplayTrailer {
    static constexpr uint32_t kCutShort = 1;  // written by a crash: the race stops where it crashed
    uint32_t flags = 0;
    uint64_t frames = 0;
    uint64_t frameBytes = 0;
    double score = 0;       // the race's score when it ended (the best replay is kept by it)
    uint64_t endState = 0;  // a fingerprint of the class-wide fields and clocks at the end; 0 unknown
    uint64_t checksum = 0;
};

struct Replay {
    static constexpr uint32_t kFormat = 1;
    static constexpr size_t kTrailerBytes = 48;
    nlohmann::json header;
    std::vector<uint8_t> frames;
    ReplayTrailer trailer;
    bool cutShort() const { return trailer.flags & ReplayTrailer::kCutShort; }
};

// The bytes before the frames: magic, format and the header's JSON text.
std::vector<uint8_t> encodeReplayStart(const nlohmann::json& header);
// The trailer's 48 bytes, with the checksum of start + frames + the trailer's first 40 bytes filled in.
// Safe in a signal handler: no allocation, plain arithmetic on the given bytes.
void encodeReplayTrailer(ReplayTrailer& trailer, const uint8_t* start, size_t startBytes,
                         const uint8_t* frames, size_t frameBytes, uint8_t (&out)[Replay::kTrailerBytes]);
// Writes the replay as a new file beside `file` and renames it into place.
bool writeReplay(const std::filesystem::path& file, const std::vector<uint8_t>& start,
                 const std::vector<uint8_t>& frames, ReplayTrailer trailer, std::string& error);
// Reads and checks a replay. A file that cannot be read, is no replay, is damaged or was recorded by
// another version gives nullopt and one line in `error` naming the file and what is wrong with it.
std::optional<Replay> readReplay(const std::filesystem::path& file, std::string_view version,
                                 std::string& error);
// The same checks on bytes already read; `name` is what the error line calls them.
std::optional<Replay> parseReplay(std::string_view bytes, const std::string& name, std::string_view version,
                                  std::string& error);

// Frame times of windowed runs are whole microseconds, so that a file can keep them exactly.
inline double fromMicroseconds(int64_t us) {
    return static_cast<double>(us) / 1e6;
}

}  // namespace eng
