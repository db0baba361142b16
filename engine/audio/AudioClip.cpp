/*
 * Turns WAV and Ogg Vorbis bytes into clips of interleaved 16-bit samples, mono or stereo.
 * loadClipFile reads a whole file, picks decodeWav or decodeOggVorbis by its first four bytes and
 * puts the file's path in front of a failure. Both decoders refuse an implausible rate or an
 * overlong clip, and with withSamples off they return a clip that has its channels, rate and frame
 * count but no samples. A failure is a null pointer with error filled in; on success error is left
 * as it was.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <fstream>

// The implementation lives in libstb; only the declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {

namespace {

// Atomic so that clips made on different threads get different ids; relaxed order is enough
// because no other data depends on it.
std::atomic<uint64_t> nextClipId{1};

constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
constexpr size_t kMaxVorbisArenaBytes = 16u << 20;

// These read little-endian values byte by byte, so neither alignment nor the host's byte order
// matters: 34 12 gives 0x1234.
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool tagIs(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

std::string tagText(const uint8_t* p) {
    std::string s(reinterpret_cast<const char*>(p), 4);
    for (char& c : s)
        if (c < 32 || c > 126) c = '?';
    return s;
}

// Scales by 32767 on both sides, so -1.0 gives -32767, and 0.5 gives 16383.5, which lround takes
// to 16384. Clamping keeps louder input from overflowing 16 bits, but NaN would pass through it
// and has to be caught first.
int16_t floatToPcm(double v) {
    if (!(v == v)) return 0;  // NaN
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

struct WavFormat {
    uint16_t tag = 0;  // 1 integer PCM, 3 IEEE float
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

constexpr uint16_t kWavPcm = 1;
constexpr uint16_t kWavFloat = 3;
constexpr uint16_t kWavExtensible = 0xFFFE;

// Accepts only layouts that decodeWavSample can handle. The caller has checked that size bytes are
// present at p. On success blockAlign is non-zero and is the exact byte size of one frame, which
// decodeWav needs for its division and its sample offsets.
bool parseFmt(const uint8_t* p, uint32_t size, WavFormat& f, std::string& error) {
    if (size < 16) {
        error = fmt::format("fmt chunk too short ({} bytes, need 16)", size);
        return false;
    }
    f.tag = readU16(p);
    f.channels = readU16(p + 2);
    // Capped before the cast so that a rate above INT_MAX cannot turn negative; the range check
    // below then refuses it.
    f.sampleRate = static_cast<int>(std::min<uint32_t>(readU32(p + 4), INT_MAX));
    f.blockAlign = readU16(p + 12);
    f.bits = readU16(p + 14);
    if (f.tag == kWavExtensible) {
        if (size < 40) {
            error = fmt::format("extensible fmt chunk too short ({} bytes, need 40)", size);
            return false;
        }
        f.tag = readU16(p + 24);  // first two bytes of the sub-format GUID
    }
    if (f.tag != kWavPcm && f.tag != kWavFloat) {
        error = fmt::format("unsupported WAV format {} (only PCM and 32-bit float)", f.tag);
        return false;
    }
    if (f.channels < 1 || f.channels > 2) {
        error = fmt::format("unsupported channel count {} (mono or stereo only)", f.channels);
        return false;
    }
    if (f.sampleRate < kMinSampleRate || f.sampleRate > kMaxSampleRate) {
        error = fmt::format("implausible sample rate {} Hz", f.sampleRate);
        return false;
    }
    const bool bitsOk = f.tag == kWavFloat ? f.bits == 32 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!bitsOk) {
        error = fmt::format("unsupported sample size {} bits for format {}", f.bits, f.tag);
        return false;
    }
    // Stereo at 16 bits must give 2 * 16 / 8 = 4. With any other frame size the sample offsets in
    // decodeWav would drift or run past the data.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = fmt::format("block align {} does not match {} channels of {} bits", f.blockAlign, f.channels, f.bits);
        return false;
    }
    return true;
}

// Brings one sample to 16 bits. parseFmt has limited bits to 8, 16, 24 and 32, so whatever leaves
// the switch is 32 bits wide.
int16_t decodeWavSample(const uint8_t* p, const WavFormat& f) {
    switch (f.bits) {
        // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
        case 16: return static_cast<int16_t>(readU16(p));
        case 24: return static_cast<int16_t>(readU16(p + 1));  // keep the top 16 bits
        default: break;
    }
    const uint32_t raw = readU32(p);
    // Float and integer samples can both be 32 bits wide, so the tag decides.
    if (f.tag == kWavFloat) {
        float v;
        std::memcpy(&v, &raw, sizeof v);
        return floatToPcm(v);
    }
    return static_cast<int16_t>(raw >> 16);
}

const char* vorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem: return "out of memory";
        case VORBIS_feature_not_supported: return "uses an unsupported Vorbis feature (floor 0)";
        case VORBIS_too_many_channels: return "too many channels";
        case VORBIS_unexpected_eof: return "file is truncated";
        case VORBIS_invalid_setup: return "invalid Vorbis setup header";
        case VORBIS_invalid_stream: return "invalid Vorbis stream";
        case VORBIS_missing_capture_pattern: return "not an Ogg stream (no OggS page)";
        case VORBIS_invalid_stream_structure_version: return "unknown Ogg page version";
        case VORBIS_continued_packet_flag_invalid: return "broken Ogg packet continuation";
        case VORBIS_incorrect_stream_serial_number: return "mixed Ogg stream serial numbers";
        case VORBIS_invalid_first_page: return "invalid first Ogg page";
        case VORBIS_bad_packet_type: return "not a Vorbis stream";
        case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
        default: return "corrupt Ogg Vorbis data";
    }
}

}  // namespace

// The clamp on channels keeps the division for frames_ defined. That division reads the members
// samples_ and channels_, so both must be initialised before frames_; the parameter samples has
// been moved from by then. Five samples in stereo give 2 frames, and the fifth is dropped.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::max(sampleRate, 1)),
      samples_(std::move(samples)),
      frames_(samples_.size() / static_cast<size_t>(channels_)),
      id_(nextClipId.fetch_add(1, std::memory_order_relaxed)) {
    samples_.resize(frames_ * static_cast<size_t>(channels_));  // drop a half frame
}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, size_t frames)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::max(sampleRate, 1)),
      frames_(frames),
      id_(nextClipId.fetch_add(1, std::memory_order_relaxed)) {}

// Walks all chunks before decoding, so fmt and data may come in either order. Unknown chunks are
// skipped, a second fmt chunk is an error and a second data chunk is ignored.
ClipPtr decodeWav(std::span<const uint8_t> bytes, std::string name, std::string& error, bool withSamples) {
    const uint8_t* base = bytes.data();
    const size_t size = bytes.size();
    if (size < 12 || !tagIs(base, "RIFF") || !tagIs(base + 8, "WAVE")) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }
    WavFormat format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;

    size_t pos = 12;
    // pos must not exceed size here: both are unsigned, and the subtraction would wrap to a huge
    // number. The break at the foot of the loop keeps this true.
    while (size - pos >= 8) {
        const uint8_t* chunk = base + pos;
        const uint32_t chunkSize = readU32(chunk + 4);
        const size_t available = size - pos - 8;
        if (chunkSize > available) {
            error = fmt::format("truncated '{}' chunk ({} bytes declared, {} present)", tagText(chunk), chunkSize, available);
            return nullptr;
        }
        if (tagIs(chunk, "fmt ")) {
            if (haveFormat) {
                error = "more than one fmt chunk";
                return nullptr;
            }
            if (!parseFmt(chunk + 8, chunkSize, format, error)) return nullptr;
            haveFormat = true;
        } else if (tagIs(chunk, "data") && !data) {
            data = chunk + 8;
            dataBytes = chunkSize;
        }
        // Chunks are padded to an even size; the pad byte may be missing at the very end.
        pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
        // A 1-byte data chunk at pos 36 of a 45-byte file moves pos to 36 + 8 + 1 + 1 = 46, past
        // the end by the absent pad byte.
        if (pos > size) break;
    }
    if (!haveFormat) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    // Counts whole frames: 10 bytes with a blockAlign of 4 give 2 frames, and the last 2 bytes are
    // ignored.
    const size_t frames = dataBytes / static_cast<size_t>(format.blockAlign);
    if (frames == 0) {
        error = "data chunk holds no samples";
        return nullptr;
    }
    if (static_cast<double>(frames) / format.sampleRate > kMaxClipSeconds) {
        error = fmt::format("clip is longer than {} s", kMaxClipSeconds);
        return nullptr;
    }
    if (!withSamples) return std::make_shared<AudioClip>(std::move(name), format.channels, format.sampleRate, frames);
    const int bytesPerSample = format.bits / 8;
    std::vector<int16_t> samples(frames * static_cast<size_t>(format.channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = decodeWavSample(data + i * static_cast<size_t>(bytesPerSample), format);
    return std::make_shared<AudioClip>(std::move(name), format.channels, format.sampleRate, std::move(samples));
}

// Opens the stream, then either takes its length or decodes it in blocks. Every return after a
// successful open closes the decoder first, and arena has to outlive the decoder because the
// decoder's memory lies in it.
ClipPtr decodeOggVorbis(std::span<const uint8_t> bytes, std::string name, std::string& error, bool withSamples) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "file too large";
        return nullptr;
    }
    // The decoder works inside an arena we own: a corrupt stream can then neither leak (stb_vorbis
    // loses memory on some error paths) nor make it allocate without bound. Grown only when too small.
    int openError = 0;
    stb_vorbis* vorbis = nullptr;
    std::vector<char> arena;
    // Tries 256 KiB, 1 MiB, 4 MiB and 16 MiB in turn. Only running out of memory leads to another
    // try, since more room would not cure any other error.
    for (size_t arenaBytes = 256u << 10; arenaBytes <= kMaxVorbisArenaBytes; arenaBytes *= 4) {
        arena.assign(arenaBytes, 0);
        const stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &openError, &alloc);
        if (vorbis || openError != VORBIS_outofmem) break;
    }
    if (!vorbis) {
        error = fmt::format("cannot open Ogg Vorbis: {}", vorbisErrorText(openError));
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int sampleRate = static_cast<int>(std::min<unsigned>(info.sample_rate, INT_MAX));
    if (info.channels < 1 || sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        stb_vorbis_close(vorbis);
        error = fmt::format("implausible Ogg Vorbis stream ({} channels, {} Hz)", info.channels, sampleRate);
        return nullptr;
    }
    // A stream with more channels is still accepted, but the decoder is asked for two, the most an
    // AudioClip holds.
    const int channels = std::min(info.channels, 2);
    const size_t maxFrames = static_cast<size_t>(kMaxClipSeconds * sampleRate);
    if (!withSamples) {
        const unsigned length = stb_vorbis_stream_length_in_samples(vorbis);
        stb_vorbis_close(vorbis);
        if (length == 0 || length > maxFrames) {
            error = length == 0 ? std::string("Ogg Vorbis stream holds no samples")
                                : fmt::format("clip is longer than {} s", kMaxClipSeconds);
            return nullptr;
        }
        return std::make_shared<AudioClip>(std::move(name), channels, sampleRate, static_cast<size_t>(length));
    }

    std::vector<int16_t> samples;
    std::vector<int16_t> block(4096 * static_cast<size_t>(channels));
    size_t frames = 0;
    for (;;) {
        // The length passed is in shorts (8192 for stereo), while the result counts frames, hence
        // the multiplication by channels when the block is appended.
        const int got = stb_vorbis_get_samples_short_interleaved(vorbis, channels, block.data(), static_cast<int>(block.size()));
        if (got <= 0) break;
        frames += static_cast<size_t>(got);
        if (frames > maxFrames) {
            stb_vorbis_close(vorbis);
            error = fmt::format("clip is longer than {} s", kMaxClipSeconds);
            return nullptr;
        }
        samples.insert(samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got) * channels);
    }
    // Has to be read before the close, after which the decoder can no longer be used.
    const int decodeError = stb_vorbis_get_error(vorbis);
    stb_vorbis_close(vorbis);
    if (frames == 0) {
        error = fmt::format("Ogg Vorbis stream holds no samples ({})", vorbisErrorText(decodeError));
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

ClipPtr loadClipFile(const std::filesystem::path& file, std::string name, std::string& error, bool withSamples) {
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(file, ec);
    if (ec) {
        error = fmt::format("cannot read sound file '{}': {}", file.string(), ec.message());
        return nullptr;
    }
    if (fileSize > kMaxClipFileBytes) {
        error = fmt::format("sound file '{}' is too large ({} bytes)", file.string(), fileSize);
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(fileSize));
    std::ifstream in(file, std::ios::binary);
    // A read that comes up short, as when the file shrank after its size was taken, puts the
    // stream in a failed state and is reported here.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = fmt::format("cannot read sound file '{}'", file.string());
        return nullptr;
    }
    // The content decides the decoder, so a misnamed file still loads or fails with a clear reason.
    std::string why;
    ClipPtr clip;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        clip = decodeOggVorbis(bytes, std::move(name), why, withSamples);
    else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        clip = decodeWav(bytes, std::move(name), why, withSamples);
    else
        why = "not a WAV or Ogg Vorbis file";
    if (!clip) {
        error = fmt::format("bad sound file '{}': {}", file.string(), why);
        return nullptr;
    }
    // Made here and not yet shared: the file can still be set.
    std::const_pointer_cast<AudioClip>(clip)->setFile(file);
    return clip;
}

}  // namespace eng
