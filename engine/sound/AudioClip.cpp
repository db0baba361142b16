/*
 * Turns WAV or Ogg Vorbis bytes into clips of interleaved 16-bit samples, or into shape-only clips
 * when samples are not wanted. loadClipFile reads the file under a size limit, picks a decoder by
 * the first four bytes and puts the file name in front of the decoder's error. Both decoders check
 * the format and the length before they build a clip, and both send float samples through
 * floatToPcm. A null result comes with an error text. The one state shared between calls is the
 * atomic counter that numbers the clips.
 */
#include "engine/sound/AudioClip.h"

#include <fmt/format.h>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

// Ogg Vorbis through libvorbisfile, which is made (and fuzzed) for damaged and hostile streams.
#include <vorbis/vorbisfile.h>

#include "engine/base/BoundedFile.h"

namespace eng {

namespace {

// Starts at 1, so 0 is not given to the first clip. Relaxed order is enough because only the
// uniqueness of the number matters, not the order of other memory writes.
std::atomic<uint64_t> nextClipId{1};

constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;

// Puts the value together byte by byte, so neither the host's byte order nor the alignment of p
// matters: 34 12 (hex) gives 0x1234.
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned before its shift, so a top byte of 128 or more never lands in
// the sign bit of an int.
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Reads four bytes without a check, so the caller must have made sure they are there.
bool tagIs(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// The tag comes from the file and ends up in an error message, so unprintable bytes become '?' to
// keep that message on one readable line.
std::string tagText(const uint8_t* p) {
    std::string s(reinterpret_cast<const char*>(p), 4);
    for (char& c : s)
        if (c < 32 || c > 126) c = '?';
    return s;
}

// Scales by 32767 on both sides, so -1.0 gives -32767 and 0.5 gives 16384. NaN has to go first:
// clamp would let it through and lround has no defined result for it.
int16_t floatToPcm(double v) {
    if (!(v == v)) return 0;  // NaN
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

// Filled by parseFmt and to be relied on only after it returned true. From then on blockAlign is
// the exact byte size of one frame and is not zero, so it can be divided by.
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

// p must have size readable bytes. On failure f may be partly filled, and error says which check
// refused it.
bool parseFmt(const uint8_t* p, uint32_t size, WavFormat& f, std::string& error) {
    if (size < 16) {
        error = fmt::format("fmt chunk too short ({} bytes, need 16)", size);
        return false;
    }
    f.tag = readU16(p);
    f.channels = readU16(p + 2);
    // Capped before the cast: a rate of 4294967295 would otherwise turn negative. As INT_MAX it is
    // refused by the range check below with a sensible number in the message.
    f.sampleRate = static_cast<int>(std::min<uint32_t>(readU32(p + 4), INT_MAX));
    f.blockAlign = readU16(p + 12);
    f.bits = readU16(p + 14);
    // The extensible header keeps its real format further in. Replacing the tag here lets the
    // checks below and decodeWavSample treat both header kinds alike.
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
    const bool bitsOk =
        f.tag == kWavFloat ? f.bits == 32 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!bitsOk) {
        error = fmt::format("unsupported sample size {} bits for format {}", f.bits, f.tag);
        return false;
    }
    // decodeWav finds frames by blockAlign but samples by bits, so the two must agree: 2 channels
    // of 24 bits need 2 * 24 / 8 = 6 bytes.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = fmt::format("block align {} does not match {} channels of {} bits", f.blockAlign, f.channels,
                            f.bits);
        return false;
    }
    return true;
}

// Relies on parseFmt having limited bits to 8, 16, 24 or 32, and on bits / 8 readable bytes at p.
// Wider integers are cut to their top 16 bits, not rounded.
int16_t decodeWavSample(const uint8_t* p, const WavFormat& f) {
    switch (f.bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
        case 16:
            return static_cast<int16_t>(readU16(p));
        case 24:
            return static_cast<int16_t>(readU16(p + 1));  // keep the top 16 bits
        default:
            break;
    }
    const uint32_t raw = readU32(p);
    if (f.tag == kWavFloat) {
        float v;
        // Copies the bit pattern into the float, since reading it through a cast pointer would
        // break the aliasing rules.
        std::memcpy(&v, &raw, sizeof v);
        return floatToPcm(v);
    }
    return static_cast<int16_t>(raw >> 16);
}

const char* vorbisErrorText(int code) {
    switch (code) {
        case OV_EREAD:
            return "file is truncated";
        case OV_ENOTVORBIS:
            return "not a Vorbis stream";
        case OV_EVERSION:
            return "unknown Vorbis version";
        case OV_EBADHEADER:
            return "invalid Vorbis header";
        case OV_EFAULT:
            return "internal decoder error";
        case OV_EBADLINK:
            return "broken Ogg stream link";
        case OV_EIMPL:
            return "uses an unsupported Vorbis feature";
        default:
            return "corrupt Ogg Vorbis data";
    }
}

// The bytes of a file in memory, handed to the decoder as it asks for them.
struct OggReader {
    std::span<const uint8_t> bytes;
    // Stays within 0 and bytes.size(): seek refuses anything outside and read advances only over
    // bytes it copied. The subtraction in read needs this, or it would wrap.
    size_t at;
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto& r = *static_cast<OggReader*>(self);
        const ogg_int64_t base = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r.at)
                                                      : static_cast<ogg_int64_t>(r.bytes.size());
        // Tested without adding first, so a huge offset cannot overflow. With 100 bytes and at =
        // 40, SEEK_CUR takes offsets from -40 to 60; landing exactly on the end is allowed, and a
        // refused seek leaves the position alone.
        if (offset < -base || offset > static_cast<ogg_int64_t>(r.bytes.size()) - base) return -1;
        r.at = static_cast<size_t>(base + offset);
        return 0;
    }
    static long tell(void* self) { return static_cast<long>(static_cast<OggReader*>(self)->at); }
    static size_t read(void* out, size_t size, size_t count, void* self) {
        auto& r = *static_cast<OggReader*>(self);
        if (size == 0) return 0;
        // Hands out whole items only, as fread does, and divides rather than multiplying so that
        // size * count cannot overflow. With 10 bytes left, size 4 and count 5, it copies 2 items
        // (8 bytes).
        const size_t n = std::min(count, (r.bytes.size() - r.at) / size);
        if (n == 0) return 0;
        std::memcpy(out, r.bytes.data() + r.at, n * size);
        r.at += n * size;
        return n;
    }
};

// One frame of a stream of any channel count as left and right, following Vorbis's channel order
// (3: L C R; 4: FL FR RL RR; 5: FL C FR RL RR; 6: as 5 and LFE, left out); beyond six, even channels go
// left and odd ones right.
void mixToStereo(float* const* pcm, int channels, long i, double& left, double& right) {
    auto at = [&](int c) { return static_cast<double>(pcm[c][i]); };
    // About the square root of one half: the centre goes to both sides, and at this gain the two
    // together carry its original power. The sums may pass 1.0; floatToPcm clamps them.
    constexpr double kCentre = 0.7071;
    switch (channels) {
        case 1:
            left = right = at(0);
            return;
        case 2:
            left = at(0), right = at(1);
            return;
        case 3:
            left = at(0) + kCentre * at(1), right = at(2) + kCentre * at(1);
            return;
        case 4:
            left = at(0) + at(2), right = at(1) + at(3);
            return;
        case 5:
        case 6:
            left = at(0) + kCentre * at(1) + at(3), right = at(2) + kCentre * at(1) + at(4);
            return;
        default:
            // The weight 2 / channels evens out the sum: with eight channels each side adds four
            // at 0.25, so full scale stays at 1.0.
            left = right = 0;
            for (int c = 0; c < channels; ++c) (c % 2 ? right : left) += at(c) * 2.0 / channels;
    }
}

}  // namespace

// The initialisers run in the order the class declares its members, and frames_ needs channels_
// and samples_ to be ready. Five values in stereo make 2 frames, and the resize then cuts the
// vector to 4.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::max(sampleRate, 1)),
      samples_(std::move(samples)),
      frames_(samples_.size() / static_cast<size_t>(channels_)),
      id_(nextClipId.fetch_add(1, std::memory_order_relaxed)) {
    samples_.resize(frames_ * static_cast<size_t>(channels_));  // drop a half frame
}

// samples_ stays empty, so hasSamples() is false while frameCount() and length() still answer from
// the given count.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, size_t frames)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::max(sampleRate, 1)),
      frames_(frames),
      id_(nextClipId.fetch_add(1, std::memory_order_relaxed)) {}

ClipPtr decodeWav(std::span<const uint8_t> bytes, std::string name, std::string& error, bool withSamples) {
    const uint8_t* base = bytes.data();
    const size_t size = bytes.size();
    // The length test comes first because tagIs reads up to byte 12. The overall size in the RIFF
    // header is not used; the chunks are measured against the bytes present.
    if (size < 12 || !tagIs(base, "RIFF") || !tagIs(base + 8, "WAVE")) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }
    WavFormat format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;

    size_t pos = 12;
    // pos never exceeds size here, so the unsigned subtraction cannot wrap. Fewer than 8 leftover
    // bytes cannot hold a chunk header and are ignored.
    while (size - pos >= 8) {
        const uint8_t* chunk = base + pos;
        const uint32_t chunkSize = readU32(chunk + 4);
        const size_t available = size - pos - 8;
        if (chunkSize > available) {
            error = fmt::format("truncated '{}' chunk ({} bytes declared, {} present)", tagText(chunk),
                                chunkSize, available);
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
            // Only remembered, not decoded, so the data chunk may come before the fmt chunk. The
            // first one counts and later ones are skipped like unknown chunks.
            data = chunk + 8;
            dataBytes = chunkSize;
        }
        // Chunks are padded to an even size; the pad byte may be missing at the very end.
        pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
        // A missing pad byte puts pos one past the end; going on would wrap size - pos in the loop
        // test.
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
    // A partial block at the end is dropped: 10 bytes with a blockAlign of 4 give 2 frames.
    const size_t frames = dataBytes / static_cast<size_t>(format.blockAlign);
    if (frames == 0) {
        error = "data chunk holds no samples";
        return nullptr;
    }
    if (static_cast<double>(frames) / format.sampleRate > kMaxClipSeconds) {
        error = fmt::format("clip is longer than {} s", kMaxClipSeconds);
        return nullptr;
    }
    // Placed after the checks, so a file is accepted or refused alike with or without samples.
    if (!withSamples)
        return std::make_shared<AudioClip>(std::move(name), format.channels, format.sampleRate, frames);
    const int bytesPerSample = format.bits / 8;
    std::vector<int16_t> samples(frames * static_cast<size_t>(format.channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = decodeWavSample(data + i * static_cast<size_t>(bytesPerSample), format);
    return std::make_shared<AudioClip>(std::move(name), format.channels, format.sampleRate,
                                       std::move(samples));
}

ClipPtr decodeOggVorbis(std::span<const uint8_t> bytes, std::string name, std::string& error,
                        bool withSamples) {
    // The stream is read from memory, so the decoder only ever sees the bytes that are there.
    OggReader reader{bytes, 0};
    // The order is read, seek, close, tell. There is no close callback because the bytes belong to
    // the caller.
    const ov_callbacks callbacks{&OggReader::read, &OggReader::seek, nullptr, &OggReader::tell};
    OggVorbis_File file;
    if (int r = ov_open_callbacks(&reader, &file, nullptr, 0, callbacks); r < 0) {
        error = fmt::format("cannot open Ogg Vorbis: {}", vorbisErrorText(r));
        return nullptr;
    }
    // Clears the decoder on each way out from here. It is set up only after a successful open,
    // since a failed one leaves nothing to clear, and reader is declared earlier so that it
    // outlives the decoder.
    struct Closer {
        OggVorbis_File* file;
        ~Closer() { ov_clear(file); }
    } closer{&file};
    const vorbis_info* info = ov_info(&file, -1);
    const long rate = info ? info->rate : 0;
    const int streamChannels = info ? info->channels : 0;
    if (streamChannels < 1 || rate < kMinSampleRate || rate > kMaxSampleRate) {
        error = fmt::format("implausible Ogg Vorbis stream ({} channels, {} Hz)", streamChannels, rate);
        return nullptr;
    }
    const int sampleRate = static_cast<int>(rate);
    // Fixed for the whole clip from the section current after opening, whatever later sections
    // hold.
    const int channels = std::min(streamChannels, 2);
    // A few bytes of stream can stand for a whole block of samples, so the decoded size is bounded on its
    // own: ten minutes of stereo at 48 kHz.
    const size_t maxFrames =
        std::min(static_cast<size_t>(kMaxClipSeconds * sampleRate),
                 static_cast<size_t>(kMaxClipSeconds * 48000 * 2) / static_cast<size_t>(channels));
    if (!withSamples) {
        // The length from the last page's position, without decoding.
        const ogg_int64_t length = ov_pcm_total(&file, -1);
        // A negative length is an error code, so the sign is tested before the unsigned cast.
        if (length <= 0 || static_cast<uint64_t>(length) > maxFrames) {
            error = length <= 0 ? std::string("Ogg Vorbis stream holds no samples")
                                : fmt::format("clip is longer than {} s", kMaxClipSeconds);
            return nullptr;
        }
        return std::make_shared<AudioClip>(std::move(name), channels, sampleRate,
                                           static_cast<size_t>(length));
    }

    std::vector<int16_t> samples;
    size_t frames = 0;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Gives up to 4096 frames as one float array per channel, 0 at the end, or a negative
        // code. The arrays belong to the decoder and hold only until the next read.
        const long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got == OV_HOLE) continue;  // damaged or missing data: the decoder goes on at the next good page
        if (got <= 0) {
            // Ends the loop but keeps the frames decoded so far; the text is used only if there
            // were none.
            if (got < 0) error = vorbisErrorText(static_cast<int>(got));
            break;
        }
        // A chained stream may change its channel count between sections.
        const vorbis_info* now = ov_info(&file, section);
        const int have = now ? now->channels : 0;
        if (have < 1) break;
        frames += static_cast<size_t>(got);
        // Checked before the block is appended, so the vector never grows past the limit.
        if (frames > maxFrames) {
            error = fmt::format("clip is longer than {} s", kMaxClipSeconds);
            return nullptr;
        }
        // Each frame adds exactly channels values, even where a section's own count differs, so
        // the interleaving holds. A mono section in a stereo clip fills both sides.
        for (long i = 0; i < got; ++i) {
            double left = 0, right = 0;
            mixToStereo(pcm, have, i, left, right);
            samples.push_back(floatToPcm(left));
            if (channels == 2) samples.push_back(floatToPcm(right));
        }
    }
    if (frames == 0) {
        error = fmt::format("Ogg Vorbis stream holds no samples{}", error.empty() ? "" : " (" + error + ")");
        return nullptr;
    }
    // A read error after some good frames still yields a clip, so its text is removed and does not
    // look like a failure.
    error.clear();
    return std::make_shared<AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

ClipPtr loadClipFile(const std::filesystem::path& file, std::string name, std::string& error,
                     bool withSamples) {
    std::string why;
    auto text = readBoundedFile(file, kMaxClipFileBytes, why);
    if (!text) {
        error = fmt::format("cannot read sound file {}", why);
        return nullptr;
    }
    // Only a view into text, which must stay alive until decoding ends. The clip keeps none of
    // these bytes.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
    // The content decides the decoder, so a misnamed file still loads or fails with a clear reason.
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
