/*
 * Helpers shared by the sound tests. A `WavSpec` describes the sample format; `encode` turns
 * values into sample bytes, `fmtChunk` and `chunk` wrap the parts, and `riff` joins them into a
 * file image in memory. `makeWav` runs that whole path, while a test that wants an odd file can
 * call the pieces itself. The rest moves bytes to and from disk and gives each test a folder that
 * cleans up after itself.
 */
#pragma once
// Builds WAV files byte by byte for the decoder tests, including deliberately broken ones.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace audiotest {

// The defaults describe mono 16-bit PCM. Nothing checks that the fields agree, so a test can
// describe a format that makes no sense.
struct WavSpec {
    uint16_t format = 1;     // 1 PCM, 3 float, 0xFFFE extensible
    uint16_t subFormat = 1;  // for extensible
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    uint16_t bits = 16;
    int blockAlignDelta = 0;  // to break the block align on purpose
};

// WAV numbers are little-endian, so the low byte goes first. Bits above the lowest 16 are dropped.
inline void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
// Copies exactly four characters without the terminator, so shorter tags need padding, as in "fmt
// " with its space.
inline void putTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

inline std::vector<uint8_t> fmtChunk(const WavSpec& s) {
    std::vector<uint8_t> c;
    const bool ext = s.format == 0xFFFE;
    putTag(c, "fmt ");
    // Size of the body that follows: 16 bytes for the plain fields, or 40 with the 2-byte
    // extension size and its 22 bytes.
    put32(c, ext ? 40 : 16);
    put16(c, s.format);
    put16(c, s.channels);
    put32(c, s.sampleRate);
    // Bytes per frame, so stereo 16-bit gives 4. The delta also changes the byte rate below, so
    // the two fields still agree when the align is broken on purpose.
    const uint32_t align = static_cast<uint32_t>(s.channels * s.bits / 8 + s.blockAlignDelta);
    put32(c, s.sampleRate * align);
    put16(c, align);
    put16(c, s.bits);
    if (ext) {
        // The extension's length: 2 + 4 + 2 bytes for the three values below and 14 for the rest
        // of the GUID that `subFormat` begins.
        put16(c, 22);
        put16(c, s.bits);
        put32(c, s.channels == 2 ? 3 : 4);
        put16(c, s.subFormat);
        const uint8_t guidTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        c.insert(c.end(), guidTail, guidTail + 14);
    }
    return c;
}

// The size field counts the body alone, while the pad byte keeps the next chunk on an even offset.
// A 3-byte body thus has size 3 but takes 8 + 3 + 1 = 12 bytes. Passing `pad` as false leaves an
// odd body unpadded.
inline std::vector<uint8_t> chunk(const char* tag, const std::vector<uint8_t>& body, bool pad = true) {
    std::vector<uint8_t> c;
    putTag(c, tag);
    put32(c, static_cast<uint32_t>(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    if (pad && (body.size() & 1)) c.push_back(0);
    return c;
}

inline std::vector<uint8_t> riff(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    // Starts at 4 for the WAVE tag; the RIFF tag and the size field itself are not counted. Chunks
    // of 24 and 12 bytes give 40 in a file of 48.
    size_t size = 4;
    for (const auto& c : chunks) size += c.size();
    put32(b, static_cast<uint32_t>(size));
    putTag(b, "WAVE");
    for (const auto& c : chunks) b.insert(b.end(), c.begin(), c.end());
    return b;
}

// Samples in -1..1 encoded in the spec's sample format.
inline std::vector<uint8_t> encode(const WavSpec& s, const std::vector<double>& values) {
    std::vector<uint8_t> b;
    const bool isFloat = s.format == 3 || (s.format == 0xFFFE && s.subFormat == 3);
    for (double v : values) {
        if (isFloat) {
            const float f = static_cast<float>(v);
            uint32_t raw;
            // Copies the bit pattern unchanged, which a numeric cast would not do. Float samples
            // take 4 bytes whatever `bits` says.
            std::memcpy(&raw, &f, 4);
            put32(b, raw);
        } else if (s.bits == 8) {
            // 8-bit WAV samples are unsigned around 128: -1 becomes 1, 0 becomes 128 and 1 becomes
            // 255.
            b.push_back(static_cast<uint8_t>(std::lround(v * 127.0) + 128));
        } else {
            // The largest positive sample, 32767 for 16 bits, so -1 maps to -32767 and values in
            // range cannot overflow.
            const double scale = std::ldexp(1.0, s.bits - 1) - 1;
            const int64_t q = std::llround(v * scale);
            // Writes the low byte first, for any whole number of bytes. The unsigned cast gives
            // negative values their two's complement bytes, so -1 in 16 bits is FF FF.
            for (int i = 0; i < s.bits / 8; ++i)
                b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(q) >> (8 * i)));
        }
    }
    return b;
}

inline std::vector<uint8_t> makeWav(const WavSpec& s, const std::vector<double>& values) {
    return riff({fmtChunk(s), chunk("data", encode(s, values))});
}

// A mono 16-bit sine, for files the library and backend tests load.
inline std::vector<uint8_t> sineWav(double seconds, double hz = 440, uint32_t rate = 22050) {
    // A part of a sample is dropped: 0.5 s at 22050 Hz is 11025 samples.
    std::vector<double> v(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = 0.5 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate);
    WavSpec s;
    s.sampleRate = rate;
    return makeWav(s, v);
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Creates missing parent folders first, since opening a stream for writing does not.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, not an exception.
inline std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder under the system temp folder, removed when the test ends.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag) {
        // The object's address separates folders alive at once in one process, and the process id
        // separates test programs running side by side.
        path = std::filesystem::temp_directory_path() /
               ("audio_" + tag + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                std::to_string(static_cast<long>(::getpid())));
        // An address and process id can come up again, so a folder left by a run that crashed is
        // emptied first.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The checked-in test assets folder (tests/assets), from the environment the test runner sets.
inline std::filesystem::path testAssets() {
    // Without the variable, the folder is found from the compiled-in assets path, as
    // `tests/assets` beside it.
    const char* env = std::getenv("GAME_TEST_ASSETS");
    return env ? std::filesystem::path(env)
               : std::filesystem::path(GAME_SOURCE_ASSETS).parent_path() / "tests/assets";
}

}  // namespace audiotest
