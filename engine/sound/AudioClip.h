#pragma once
// Decoded sound clips and their decoders (WAV and Ogg Vorbis).
//
// A clip is the whole sound as 16-bit PCM in memory: the game's clips are short loops and effects, so
// nothing is streamed. Clips are shared and immutable once made; backends upload them on first use.
// Two things keep memory down: a clip made for a backend that plays nothing (the null one) holds its
// shape alone (channels, rate, length), never decoded; and a backend that has copied the samples into
// the device releases the clip's own copy (it reloads them from the clip's file should it need them
// again).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip {
public:
    // samples are interleaved (left, right for stereo); channels is 1 or 2; sampleRate in Hz (> 0).
    AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);
    // A clip of this shape without samples.
    AudioClip(std::string name, int channels, int sampleRate, size_t frames);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Empty for a shape-only clip and once released.
    const std::vector<int16_t>& samples() const { return samples_; }
    bool hasSamples() const { return !samples_.empty(); }
    // Frees the samples (a backend has its own copy now). The shape stays.
    void releaseSamples() const { std::vector<int16_t>().swap(samples_); }
    // The file the clip was loaded from (empty when made in memory).
    const std::filesystem::path& file() const { return file_; }
    void setFile(std::filesystem::path file) { file_ = std::move(file); }
    size_t frameCount() const { return frames_; }
    double length() const { return static_cast<double>(frameCount()) / sampleRate_; }  // seconds
    uint64_t id() const { return id_; }  // unique per clip made in this run; backends key buffers by it

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    mutable std::vector<int16_t> samples_;
    size_t frames_;
    std::filesystem::path file_;
    uint64_t id_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Files bigger than this are refused before reading; the game's longest music loop is a few MB.
inline constexpr size_t kMaxClipFileBytes = 64u << 20;
// Longest decoded clip accepted, seconds (guards against a header that claims a huge length).
inline constexpr double kMaxClipSeconds = 600.0;

// Decoders for a whole file held in memory. On failure they return null and set error to one line that
// says what is wrong with the data ("truncated fmt chunk", "unsupported format 85", ...); they never read
// outside bytes. WAV: PCM 8, 16, 24 or 32-bit integer, 32-bit float (also in the extensible header),
// mono or stereo. Ogg Vorbis (libvorbisfile): any channel count; more than two are mixed down to stereo.
// With withSamples false they read the shape alone (for a WAV the headers, for Ogg Vorbis the headers and
// the last page's position) and decode nothing.
ClipPtr decodeWav(std::span<const uint8_t> bytes, std::string name, std::string& error,
                  bool withSamples = true);
ClipPtr decodeOggVorbis(std::span<const uint8_t> bytes, std::string name, std::string& error,
                        bool withSamples = true);

// Reads and decodes a file, choosing the decoder by its content (WAV or Ogg Vorbis). The error names the
// file. The clip remembers the file.
ClipPtr loadClipFile(const std::filesystem::path& file, std::string name, std::string& error,
                     bool withSamples = true);

}  // namespace eng
