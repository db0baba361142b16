/*
 * Turns recorded frames into compact byte records and back, and wraps them in a whole file with a
 * start block and a checksummed trailer. The frame writer and the frame reader each remember the
 * last step, so records depend on the ones before them and must be read in order from the first.
 * The writer's record layout and the reader's parsing mirror each other field by field, so a
 * change to one needs the same change in the other. Loading checks the container first, then the
 * header, and last decodes every frame once before handing the replay out.
 */
#include "engine/app/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/BoundedFile.h"
#include "engine/core/JsonReader.h"

namespace eng {
namespace {

// The step kind is a number in the low two bits and the other two are flags, so tag 5 means a
// microsecond step with events. The fourth step value, 3, is not assigned and the reader refuses
// it.
constexpr uint8_t kSameStep = 0, kMicroseconds = 1, kRawStep = 2;
constexpr uint8_t kStepMask = 3, kHasEvents = 4, kScreenChanged = 8;
constexpr size_t kMaxFileBytes = 64u << 20;  // far above any replay the game keeps
constexpr size_t kMaxText = 256;             // a widget name in a replayed script event
constexpr double kMaxStep = 3600;            // seconds; no recorded frame is longer
constexpr int kMaxHeaderDepth = 16;          // the start state nests a few levels (input, pads, bindings)

constexpr uint64_t kFnvOffset = 14695981039346656037ull, kFnvPrime = 1099511628211ull;

// Passing an earlier result as h continues the hash, so hashing pieces one after another gives the
// same value as hashing them joined. The trailer code relies on this.
uint64_t fnv(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
    return h;
}

// Counts or writes the bytes of one record, so that its size is known before anything is written.
struct Sink {
    std::vector<uint8_t>* out = nullptr;  // null: count only
    size_t count = 0;
    void byte(uint8_t b) {
        ++count;
        if (out) out->push_back(b);
    }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. A full 64-bit value takes ten bytes.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<uint8_t>(v));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(bits >> (8 * i)));
    }
    // Cuts the text at the same limit the reader enforces, so a long name loses its tail instead
    // of making the record unreadable.
    void text(const std::string& s) {
        const size_t n = std::min(s.size(), kMaxText);
        varint(n);
        for (size_t i = 0; i < n; ++i) byte(static_cast<uint8_t>(s[i]));
    }
};

// Folds the sign into the lowest bit so that small negative ids stay short as varints: 0, -1, 1,
// -2 become 0, 1, 2, 3. A plain cast of -1 would take ten bytes.
uint64_t zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
// Undoes zigzag: 3 gives 1 ^ -1, which is -2.
int64_t unzigzag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

// Called twice for each frame with equal arguments, once to count and once to write, so its output
// must depend on nothing but them. The order of the fields is the order in which
// ReplayFrameReader::next takes them.
void writeRecord(Sink& s, uint8_t tag, uint64_t micros, double step, const std::vector<InputEvent>& events,
                 const ReplayScreen& screen) {
    s.byte(tag);
    // For kSameStep neither branch writes anything; the tag alone carries the time.
    if ((tag & kStepMask) == kMicroseconds) s.varint(micros);
    if ((tag & kStepMask) == kRawStep) {
        uint64_t bits;
        std::memcpy(&bits, &step, 8);
        s.u64(bits);
    }
    if (tag & kHasEvents) {
        s.varint(events.size());
        for (const InputEvent& e : events) {
            s.byte(static_cast<uint8_t>(e.type));
            switch (e.type) {
                case InputEvent::Type::KeyDown:
                case InputEvent::Type::KeyUp:
                    s.byte(static_cast<uint8_t>(e.key));
                    break;
                case InputEvent::Type::TouchDown:
                case InputEvent::Type::TouchMove:
                case InputEvent::Type::TouchUp:
                    s.varint(zigzag(e.touchId));
                    s.f32(e.position.x);
                    s.f32(e.position.y);
                    break;
                case InputEvent::Type::Widget:
                    s.text(e.widget);
                    s.text(e.action);
                    break;
                case InputEvent::Type::PadAdded:
                case InputEvent::Type::PadRemoved:
                    s.varint(zigzag(e.device));
                    break;
                case InputEvent::Type::PadDown:
                case InputEvent::Type::PadUp:
                    s.varint(zigzag(e.device));
                    s.byte(static_cast<uint8_t>(e.pad));
                    break;
                case InputEvent::Type::PadAxisMoved:
                    s.varint(zigzag(e.device));
                    s.byte(static_cast<uint8_t>(e.axis));
                    s.f32(e.value);
                    break;
                case InputEvent::Type::Back:
                case InputEvent::Type::AppPause:
                case InputEvent::Type::AppResume:
                    break;
            }
        }
    }
    if (tag & kScreenChanged) {
        // A negative size is written as 0, because the cast to unsigned would otherwise turn it
        // into a huge number that the reader refuses.
        s.varint(static_cast<uint64_t>(std::max(screen.width, 0)));
        s.varint(static_cast<uint64_t>(std::max(screen.height, 0)));
        s.f32(screen.dpi);
    }
}

// Shifting the value apart byte by byte gives little-endian output whatever the byte order of the
// machine.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}
uint64_t get64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

}  // namespace

// Writing ----------------------------------------------------------------------------------------------

void ReplayFrameWriter::reset(size_t maxBytes) {
    bytes_.clear();
    // Together with room(), this single reservation means the buffer never has to grow while
    // frames are added.
    bytes_.reserve(maxBytes);
    maxBytes_ = maxBytes;
    frames_ = 0;
    // The reader starts from -1 too and refuses a repeated step then, so a first frame with a real
    // step has to carry its own time.
    lastStep_ = -1;
    lastScreen_ = {};
    lastStart_ = SIZE_MAX;
}

bool ReplayFrameWriter::add(double step, const std::vector<InputEvent>& events, const ReplayScreen& screen) {
    uint8_t tag = 0;
    uint64_t micros = 0;
    // The comparison is exact on purpose: a step that is merely close would replay with a slightly
    // different time.
    if (step == lastStep_) {
        // Microseconds are used only if converting back gives the very same double. A step of
        // 0.016667 gives 16667 and passes, taking three varint bytes; 1.0/60 also rounds to 16667
        // but does not convert back to itself, so it is kept as a raw double. The 9e15 bound keeps
        // the count within what a double holds exactly and within int64_t.
        tag = kSameStep;
    } else if (const double us = std::round(step * 1e6);
               us >= 0 && us < 9e15 && fromMicroseconds(static_cast<int64_t>(us)) == step) {
        tag = kMicroseconds;
        micros = static_cast<uint64_t>(us);
    } else {
        tag = kRawStep;
    }
    if (!events.empty()) tag |= kHasEvents;
    if (!(screen == lastScreen_)) tag |= kScreenChanged;

    // The size is known before anything changes, so a refused frame leaves the buffer and the
    // remembered step and screen as they were.
    Sink counter;
    writeRecord(counter, tag, micros, step, events, screen);
    if (!room(counter.count)) return false;
    // The state before this frame is kept for dropLast, which has to restore more than the length
    // of the buffer.
    lastStart_ = bytes_.size();
    lastStepBefore_ = lastStep_;
    lastScreenBefore_ = lastScreen_;
    Sink writer{&bytes_};
    writeRecord(writer, tag, micros, step, events, screen);
    lastStep_ = step;
    lastScreen_ = screen;
    ++frames_;
    return true;
}

void ReplayFrameWriter::dropLast() {
    // SIZE_MAX marks that there is nothing to take back: after reset, or after a previous dropLast
    // without an add in between.
    if (lastStart_ == SIZE_MAX) return;
    bytes_.resize(lastStart_);
    // The next record is coded against the frame that is now last. After steps 0.02 and 0.03 with
    // the second dropped, a new 0.03 must write its time; if 0.03 were still remembered, it would
    // be tagged as unchanged and replay as 0.02.
    lastStep_ = lastStepBefore_;
    lastScreen_ = lastScreenBefore_;
    lastStart_ = SIZE_MAX;
    --frames_;
}

std::vector<uint8_t> encodeReplayStart(const nlohmann::json& header) {
    const std::string text = header.dump();
    // The 12 bytes are the magic, the format and the header length, four each; the same 12 is the
    // header's offset in parseReplay.
    std::vector<uint8_t> out(12 + text.size());
    std::memcpy(out.data(), "RPLY", 4);
    put32(out.data() + 4, Replay::kFormat);
    put32(out.data() + 8, static_cast<uint32_t>(text.size()));
    std::memcpy(out.data() + 12, text.data(), text.size());
    return out;
}

void encodeReplayTrailer(ReplayTrailer& t, const uint8_t* start, size_t startBytes, const uint8_t* frames,
                         size_t frameBytes, uint8_t (&out)[Replay::kTrailerBytes]) {
    std::memcpy(out, "RPND", 4);
    put32(out + 4, t.flags);
    put64(out + 8, t.frames);
    // The length stored is the one in the trailer, not the frameBytes argument, so a caller sets
    // that field first, as writeReplay does. parseReplay refuses a file in which it does not
    // match.
    put64(out + 16, t.frameBytes);
    uint64_t score;
    std::memcpy(&score, &t.score, 8);
    put64(out + 24, score);
    put64(out + 32, t.endState);
    // The chained hashes equal the single pass parseReplay makes over all but the last 8 bytes.
    // The first 40 trailer bytes must be filled in before this, since they are hashed too.
    uint64_t h = fnv(kFnvOffset, start, startBytes);
    h = fnv(h, frames, frameBytes);
    h = fnv(h, out, 40);
    t.checksum = h;
    put64(out + 40, h);
}

bool writeReplay(const std::filesystem::path& file, const std::vector<uint8_t>& start,
                 const std::vector<uint8_t>& frames, ReplayTrailer trailer, std::string& error) {
    uint8_t end[Replay::kTrailerBytes];
    trailer.frameBytes = frames.size();
    encodeReplayTrailer(trailer, start.data(), start.size(), frames.data(), frames.size(), end);
    std::error_code ec;
    // The result is not looked at here: if the folder is still missing, opening the temporary file
    // fails and the write below reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Writing beside the target and renaming at the end means a failed write leaves an earlier
    // replay under this name untouched.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        // The block around the stream closes it before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(start.data()), static_cast<std::streamsize>(start.size()));
        out.write(reinterpret_cast<const char*>(frames.data()), static_cast<std::streamsize>(frames.size()));
        out.write(reinterpret_cast<const char*>(end), sizeof end);
        // A failed open or write leaves the stream in a failed state, so this one test after the
        // flush covers all the steps above.
        if (!out.flush()) {
            error = "cannot write the replay " + tmp.string();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        // The message is built before the cleanup, because remove overwrites ec.
        error = "cannot write the replay " + file.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// Reading ----------------------------------------------------------------------------------------------

bool ReplayFrameReader::byte(uint8_t& out) {
    if (at_ >= bytes_.size()) return false;
    out = bytes_[at_++];
    return true;
}

// Ten bytes at most: if the tenth still says that more follow, the value is refused rather than
// read on.
bool ReplayFrameReader::varint(uint64_t& out) {
    out = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        uint8_t b;
        if (!byte(b)) return false;
        out |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

bool ReplayFrameReader::f32(float& out) {
    if (bytes_.size() - at_ < 4 || at_ > bytes_.size()) return false;
    const uint32_t bits = get32(bytes_.data() + at_);
    at_ += 4;
    std::memcpy(&out, &bits, 4);
    // Infinities and NaN are refused, so no touch position, axis value or dpi read from a file can
    // hold one.
    return std::isfinite(out);
}

bool ReplayFrameReader::text(std::string& out) {
    uint64_t n;
    // The subtraction cannot wrap, since at_ never passes the end of the bytes.
    if (!varint(n) || n > kMaxText || n > bytes_.size() - at_) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return true;
}

// On Bad the outputs may be partly filled and the position is in the middle of a record, so the
// caller must stop there. End is reported only exactly between two records; bytes that run out
// inside one are Bad.
ReplayFrameReader::Result ReplayFrameReader::next(double& step, std::vector<InputEvent>& events,
                                                  std::optional<ReplayScreen>& screen) {
    events.clear();
    screen.reset();
    if (at_ == bytes_.size()) return Result::End;
    // Errors name where the record starts, counted from the first frame byte and not from the
    // start of the file.
    const size_t recordAt = at_;
    auto bad = [&](const char* what) {
        error_ = std::string(what) + " in the frame record at byte " + std::to_string(recordAt);
        return Result::Bad;
    };
    uint8_t tag;
    // Only the four lowest bits have a meaning, so a larger tag cannot be a record.
    if (!byte(tag) || tag > 15) return bad("an unknown tag");
    switch (tag & kStepMask) {
        case kSameStep:
            // Still -1 on the first record, which has no earlier time to repeat.
            if (lastStep_ < 0) return bad("no frame time");
            step = lastStep_;
            break;
        case kMicroseconds: {
            uint64_t us;
            if (!varint(us) || us > static_cast<uint64_t>(kMaxStep * 1e6)) return bad("a bad frame time");
            // The same conversion the writer tested against, so the step comes back as the
            // identical double.
            step = fromMicroseconds(static_cast<int64_t>(us));
            break;
        }
        case kRawStep: {
            if (bytes_.size() - at_ < 8) return bad("a cut frame time");
            const uint64_t bits = get64(bytes_.data() + at_);
            at_ += 8;
            std::memcpy(&step, &bits, 8);
            if (!std::isfinite(step) || step < 0 || step > kMaxStep) return bad("a bad frame time");
            break;
        }
        default:
            return bad("an unknown frame time");
    }
    // Set for all step kinds, so a following kSameStep repeats this frame whichever way its time
    // was stored.
    lastStep_ = step;
    if (tag & kHasEvents) {
        uint64_t count;
        // Each event takes at least its type byte, so a count above the bytes left is impossible
        // and is refused before the loop. Zero is refused because the writer sets the flag only
        // when there are events.
        if (!varint(count) || count == 0 || count > bytes_.size() - at_) return bad("a bad event count");
        for (uint64_t i = 0; i < count; ++i) {
            uint8_t type;
            // PadAxisMoved serves as the highest type accepted; an event type numbered above it is
            // refused until this bound is moved.
            if (!byte(type) || type > static_cast<uint8_t>(InputEvent::Type::PadAxisMoved))
                return bad("an unknown event");
            InputEvent& e = events.emplace_back(InputEvent{static_cast<InputEvent::Type>(type)});
            switch (e.type) {
                case InputEvent::Type::KeyDown:
                case InputEvent::Type::KeyUp: {
                    uint8_t key;
                    if (!byte(key) || key == 0 || key >= static_cast<uint8_t>(Key::Count))
                        return bad("an unknown key");
                    e.key = static_cast<Key>(key);
                    break;
                }
                case InputEvent::Type::TouchDown:
                case InputEvent::Type::TouchMove:
                case InputEvent::Type::TouchUp: {
                    uint64_t id;
                    if (!varint(id) || !f32(e.position.x) || !f32(e.position.y)) return bad("a bad touch");
                    const int64_t touchId = unzigzag(id);
                    // The limit of 2^30 either way makes the cast to int lossless.
                    if (touchId < -(1 << 30) || touchId > (1 << 30)) return bad("a bad touch");
                    e.touchId = static_cast<int>(touchId);
                    break;
                }
                case InputEvent::Type::Widget:
                    if (!text(e.widget) || !text(e.action)) return bad("a bad widget event");
                    break;
                case InputEvent::Type::PadAdded:
                case InputEvent::Type::PadRemoved:
                case InputEvent::Type::PadDown:
                case InputEvent::Type::PadUp:
                // All five gamepad events begin with the device; a button then adds its control,
                // and an axis its code and value.
                case InputEvent::Type::PadAxisMoved: {
                    uint64_t device;
                    if (!varint(device)) return bad("a bad gamepad event");
                    const int64_t d = unzigzag(device);
                    if (d < -(1 << 30) || d > (1 << 30)) return bad("a bad gamepad");
                    e.device = static_cast<int>(d);
                    uint8_t code = 0;
                    if (e.type == InputEvent::Type::PadDown || e.type == InputEvent::Type::PadUp) {
                        if (!byte(code) || code == 0 || code >= static_cast<uint8_t>(PadControl::Count))
                            return bad("an unknown gamepad control");
                        e.pad = static_cast<PadControl>(code);
                    } else if (e.type == InputEvent::Type::PadAxisMoved) {
                        // Code 0 is a valid axis, unlike key 0 and control 0, which are refused.
                        if (!byte(code) || code >= static_cast<uint8_t>(PadAxis::Count) || !f32(e.value))
                            return bad("a bad gamepad axis");
                        e.axis = static_cast<PadAxis>(code);
                    }
                    break;
                }
                case InputEvent::Type::Back:
                case InputEvent::Type::AppPause:
                case InputEvent::Type::AppResume:
                    break;
            }
        }
    }
    if (tag & kScreenChanged) {
        uint64_t w, h;
        float dpi;
        // The shift binds tighter than the comparison, so the limit is 65536 pixels a side, which
        // also fits the casts to int. A dpi of 0 is accepted.
        if (!varint(w) || !varint(h) || !f32(dpi) || w > 1u << 16 || h > 1u << 16 || dpi < 0)
            return bad("a bad screen");
        screen = ReplayScreen{static_cast<int>(w), static_cast<int>(h), dpi};
    }
    return Result::Frame;
}

std::optional<Replay> readReplay(const std::filesystem::path& file, std::string_view version,
                                 std::string& error) {
    std::string why;
    const auto bytes = readBoundedFile(file, kMaxFileBytes, why);
    if (!bytes) {
        error = "the replay " + why;
        return std::nullopt;
    }
    return parseReplay(*bytes, file.string(), version, error);
}

std::optional<Replay> parseReplay(std::string_view text, const std::string& name, std::string_view version,
                                  std::string& error) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    // The smallest file is 12 + 48 = 60 bytes. The fixed-offset reads and size subtractions below
    // depend on this check.
    if (size < 12 + Replay::kTrailerBytes || std::memcmp(bytes, "RPLY", 4) != 0) {
        error = name + " is not a replay of this game";
        return std::nullopt;
    }
    const uint32_t format = get32(bytes + 4);
    // Checked before the trailer and checksum, so that a file in another format is reported as
    // such and not as damaged.
    if (format != Replay::kFormat) {
        error = "the replay " + name + " was written in format " + std::to_string(format) +
                " by another version of the game; this version reads format " +
                std::to_string(Replay::kFormat);
        return std::nullopt;
    }
    auto damaged = [&](const std::string& what) {
        error = "the replay " + name + " is damaged (" + what + ") and cannot be played";
        return std::nullopt;
    };
    const uint8_t* end = bytes + size - Replay::kTrailerBytes;
    if (std::memcmp(end, "RPND", 4) != 0) return damaged("its end is missing");
    const uint64_t stored = get64(end + 40);
    if (fnv(kFnvOffset, bytes, size - 8) != stored) return damaged("its checksum does not match");
    const uint32_t headerBytes = get32(bytes + 8);
    if (headerBytes > size - 12 - Replay::kTrailerBytes) return damaged("its header is cut short");

    Replay replay;
    replay.trailer.flags = get32(end + 4);
    replay.trailer.frames = get64(end + 8);
    replay.trailer.frameBytes = get64(end + 16);
    const uint64_t scoreBits = get64(end + 24);
    std::memcpy(&replay.trailer.score, &scoreBits, 8);
    replay.trailer.endState = get64(end + 32);
    replay.trailer.checksum = stored;
    // Start, header, frames and trailer must add up to the whole: a 1000-byte file with a 100-byte
    // header must state 840 frame bytes.
    if (replay.trailer.frameBytes != size - 12 - headerBytes - Replay::kTrailerBytes)
        return damaged("its frames do not fill it");

    std::string why;
    auto header = parseJson(text.substr(12, headerBytes), kMaxHeaderDepth, why);
    if (!header) return damaged("its header is not readable: " + why);
    replay.header = std::move(*header);
    // Version and scene are the only fields checked here; code that reads others from the header
    // has to check them itself.
    if (!replay.header.is_object() || !replay.header.contains("version") ||
        !replay.header["version"].is_string() || !replay.header.contains("scene") ||
        !replay.header["scene"].is_string())
        return damaged("its header is not readable");
    const std::string recordedBy = replay.header["version"].get<std::string>();
    // The version goes into the error line as it stands, so it must be one short line of plain text.
    if (recordedBy.size() > kMaxText ||
        std::any_of(recordedBy.begin(), recordedBy.end(), [](char c) { return c < ' ' || c == 0x7f; }))
        return damaged("its version is not readable");
    // The versions must match exactly; there is no notion of a compatible one.
    if (recordedBy != version) {
        error = "the replay " + name + " was recorded by " + recordedBy + "; this is " +
                std::string(version) + ", which cannot replay it exactly";
        return std::nullopt;
    }

    // The replay gets its own copy, as text belongs to the caller. The reader below only refers to
    // this vector, so it must not change while reading.
    replay.frames.assign(bytes + 12 + headerBytes, end);
    ReplayFrameReader reader(replay.frames);
    double step;
    std::vector<InputEvent> events;
    std::optional<ReplayScreen> screen;
    uint64_t frames = 0;
    // A trial run whose results are thrown away: a bad record anywhere refuses the file now
    // instead of stopping a race half way.
    for (;;) {
        const auto r = reader.next(step, events, screen);
        if (r == ReplayFrameReader::Result::End) break;
        if (r == ReplayFrameReader::Result::Bad) return damaged(reader.error());
        ++frames;
    }
    if (frames != replay.trailer.frames) return damaged("it holds another number of frames than it says");
    return replay;
}

}  // namespace eng
