/*
 * Checks that WAV and Ogg Vorbis bytes decode to 16-bit clips, and that bad input yields no clip
 * plus a readable reason. WAV input is built in memory from a spec, sample values and
 * hand-assembled chunks, so a case can break one detail at a time; Ogg input is a recorded asset
 * that the fixture loads. Decoders are called on bytes directly, while the file loader is tested
 * through real paths in a temporary folder. Assertions on a clip come after one that it exists, as
 * a failed decode gives a null pointer.
 */
#include "engine/sound/AudioClip.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/engine/sound/WavBytes.h"

using namespace audiotest;

namespace {

// Has both extremes, zero and both signs. The count is even because some tests encode the ramp
// directly as stereo, where six values make three frames.
const std::vector<double> kRamp = {-1.0, -0.5, 0.0, 0.25, 0.5, 1.0};

struct FormatCase {
    const char* what;
    WavSpec spec;
    int tolerance;  // in 16-bit steps: 8-bit files carry less
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. It makes failures show the case's label.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.what;
}

class WavFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(WavFormats, DecodeToSixteenBitKeepingChannelsAndRate) {
    const FormatCase& c = GetParam();
    std::vector<double> values;
    for (double v : kRamp)
        for (int ch = 0; ch < c.spec.channels; ++ch) values.push_back(ch == 0 ? v : -v);  // right is mirrored

    std::string error;
    const eng::ClipPtr clip = eng::decodeWav(makeWav(c.spec, values), "test", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "test");
    EXPECT_EQ(clip->channels(), c.spec.channels);
    EXPECT_EQ(clip->sampleRate(), static_cast<int>(c.spec.sampleRate));
    // Frames count once per channel set: stereo has 12 samples but 6 frames. This must stop the
    // test on a mismatch, since the loop below indexes the samples by the expected count.
    ASSERT_EQ(clip->frameCount(), kRamp.size());
    EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(kRamp.size()) / c.spec.sampleRate);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(clip->samples()[i], values[i] * 32767.0, c.tolerance) << "sample " << i;
}

// One 8-bit step spans 256 16-bit steps. The top 8-bit value, 127, widens to 127 * 256 = 32512,
// which is 255 below 32767, hence the 260 for pcm8. The wider formats need only a rounding step.
INSTANTIATE_TEST_SUITE_P(AudioClip, WavFormats,
                         testing::Values(FormatCase{"pcm8", {1, 1, 1, 11025, 8}, 260},
                                         FormatCase{"pcm16", {1, 1, 1, 22050, 16}, 1},
                                         FormatCase{"pcm16 stereo", {1, 1, 2, 44100, 16}, 1},
                                         FormatCase{"pcm24", {1, 1, 1, 48000, 24}, 1},
                                         FormatCase{"pcm32 stereo", {1, 1, 2, 44100, 32}, 1},
                                         FormatCase{"float32", {3, 1, 1, 44100, 32}, 1},
                                         FormatCase{"extensible float stereo", {0xFFFE, 3, 2, 44100, 32}, 1},
                                         FormatCase{"extensible pcm16", {0xFFFE, 1, 1, 22050, 16}, 1}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "pcm16 stereo" becomes "pcm16_stereo". Labels must stay
                             // unique after the replacement.
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(AudioClip, WavSkipsOtherChunksAndTheirPadding) {
    WavSpec s;
    // A reader that forgets the pad byte looks for the next header one byte early and loses the
    // fmt chunk that follows.
    const std::vector<uint8_t> odd = {1, 2, 3};  // odd size: one pad byte follows
    const auto bytes = riff({chunk("LIST", odd), fmtChunk(s), chunk("fact", {4, 0, 0, 0}),
                             chunk("data", encode(s, kRamp)), chunk("junk", odd)});
    std::string error;
    const auto clip = eng::decodeWav(bytes, "x", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frameCount(), kRamp.size());
}

// Full scale is symmetric here: -4.0 ends at -32767, not -32768. NaN needs its own handling
// because it fails ordinary range comparisons, and converting it to an integer is undefined.
TEST(AudioClip, FloatSamplesOutsideRangeAreClampedAndNaNIsSilence) {
    WavSpec s{3, 1, 1, 44100, 32};
    std::string error;
    const auto clip = eng::decodeWav(makeWav(s, {4.0, -4.0, std::nan("")}), "x", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples()[0], 32767);
    EXPECT_EQ(clip->samples()[1], -32767);
    EXPECT_EQ(clip->samples()[2], 0);
}

struct BadCase {
    const char* what;
    std::vector<uint8_t> bytes;
    // A fragment of the expected message, so the rest of the wording can change freely.
    const char* errorHas;
};

std::vector<BadCase> badWavs() {
    WavSpec s;
    const auto data = chunk("data", encode(s, kRamp));
    // The data chunk stays encoded with the default spec whatever the fmt chunk claims, so these
    // cases have to be refused because of fmt.
    auto withSpec = [&](WavSpec spec) { return riff({fmtChunk(spec), data}); };
    std::vector<BadCase> cases;
    cases.push_back({"empty", {}, "not a WAV"});
    cases.push_back({"riff only", {'R', 'I', 'F', 'F'}, "not a WAV"});
    {
        auto b = withSpec(s);
        // Bytes 8 to 11 of a RIFF file hold the form type, after the tag and the size.
        std::memcpy(b.data() + 8, "AVI ", 4);
        cases.push_back({"not WAVE", b, "not a WAV"});
    }
    cases.push_back({"no fmt", riff({data}), "no fmt"});
    cases.push_back({"no data", riff({fmtChunk(s)}), "no data"});
    cases.push_back({"two fmt", riff({fmtChunk(s), fmtChunk(s), data}), "more than one fmt"});
    cases.push_back({"short fmt", riff({chunk("fmt ", {1, 0, 1, 0}), data}), "fmt chunk too short"});
    cases.push_back({"adpcm", withSpec({2, 1, 1, 22050, 4}), "unsupported WAV format 2"});
    // The expected message names format 2, not the extensible wrapper, so the inner format has to
    // be the one reported.
    cases.push_back({"extensible adpcm", withSpec({0xFFFE, 2, 1, 22050, 16}), "unsupported WAV format 2"});
    cases.push_back({"three channels", withSpec({1, 1, 3, 22050, 16}), "channel count 3"});
    cases.push_back({"no channels", withSpec({1, 1, 0, 22050, 16}), "channel count 0"});
    cases.push_back({"zero rate", withSpec({1, 1, 1, 0, 16}), "sample rate"});
    cases.push_back({"12 bits", withSpec({1, 1, 1, 22050, 12}), "sample size 12"});
    cases.push_back({"float16", withSpec({3, 1, 1, 22050, 16}), "sample size 16"});
    cases.push_back({"block align", withSpec({1, 1, 1, 22050, 16, 2}), "block align"});
    cases.push_back({"empty data", riff({fmtChunk(s), chunk("data", {})}), "no samples"});
    cases.push_back({"half a frame", riff({fmtChunk(s), chunk("data", {7})}), "no samples"});
    {
        auto b = withSpec(s);
        // The data chunk comes last, so this cuts into it while its header still states the full
        // size.
        b.resize(b.size() - 3);
        cases.push_back({"truncated data", b, "truncated 'data' chunk"});
    }
    {
        auto b = riff({fmtChunk(s)});
        putTag(b, "data");
        // In 32-bit arithmetic, adding this size to an offset wraps round to one less than the
        // offset, so a careless bounds check would pass.
        put32(b, 0xFFFFFFFFu);
        b.push_back(0);
        cases.push_back({"huge data size", b, "truncated 'data' chunk"});
    }
    {
        // The low rate keeps the input small: 601 s takes 1,202,000 bytes, against about 53 MB at
        // 44100 Hz.
        WavSpec slow{1, 1, 1, 1000, 16};
        auto b = riff({fmtChunk(slow)});
        putTag(b, "data");
        const uint32_t bytes = 2 * 1000 * 601;  // 601 s of silence, just over the limit
        put32(b, bytes);
        b.resize(b.size() + bytes);
        cases.push_back({"too long", b, "longer than"});
    }
    return cases;
}

TEST(AudioClip, MalformedWavIsRefusedWithAReason) {
    for (const BadCase& c : badWavs()) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(eng::decodeWav(c.bytes, "bad", error)) << c.what;
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << c.what << ": got '" << error << "'";
    }
}

TEST(AudioClip, EveryTruncationOfAWavIsRefused) {
    WavSpec s{1, 1, 2, 22050, 16};
    const auto full =
        riff({chunk("LIST", {1, 2, 3}), fmtChunk(s), chunk("data", encode(s, kRamp)), chunk("junk", {9})});
    // The trailing chunk takes 8 header bytes, 1 data byte and 1 pad byte. The longest cut tried
    // therefore lacks just the last byte of the samples.
    const size_t dataEnd = full.size() - 10;  // past the data chunk the cut only loses the trailing chunk
    for (size_t n = 0; n < dataEnd; ++n) {
        // A copy of exactly n bytes, so the sanitizer sees any read past the end.
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        std::string error;
        EXPECT_FALSE(eng::decodeWav(cut, "cut", error)) << n << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

class OggFile : public testing::Test {
protected:
    std::vector<uint8_t> bytes_ = readFile(testAssets() / "audio/tone_stereo.ogg");
};

// Zero crossings per second of one channel, which gives the tone's frequency.
double crossingRate(const eng::AudioClip& clip, int channel) {
    int crossings = 0;
    const auto& s = clip.samples();
    // The indexing assumes interleaved stereo, so channel must be 0 or 1. Zero counts as positive,
    // and a cycle crosses twice: 264 crossings in 0.3 s give 264 / 2 / 0.3 = 440 Hz.
    for (size_t f = 1; f < clip.frameCount(); ++f)
        crossings += (s[(f - 1) * 2 + channel] < 0) != (s[f * 2 + channel] < 0);
    return crossings / 2.0 / clip.length();
}

TEST_F(OggFile, DecodesBothChannelsInOrder) {
    ASSERT_FALSE(bytes_.empty()) << "missing tests/assets/audio/tone_stereo.ogg";
    std::string error;
    const auto clip = eng::decodeOggVorbis(bytes_, "tone", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_NEAR(clip->length(), 0.3, 0.01);
    // Different tones per channel expose a swap or a mix-down. One miscounted crossing shifts the
    // result by about 1.7 Hz, so 15 leaves room for coding noise.
    EXPECT_NEAR(crossingRate(*clip, 0), 440, 15);  // left 440 Hz, right 660 Hz
    EXPECT_NEAR(crossingRate(*clip, 1), 660, 15);
}

TEST_F(OggFile, LoadClipFileGoesByContentNotName) {
    TempDir dir("oggname");
    writeFile(dir.path / "really_ogg.wav", bytes_);
    writeFile(dir.path / "really_wav.ogg", sineWav(0.1));
    writeFile(dir.path / "text.wav", {'h', 'e', 'l', 'l', 'o'});
    std::string error;
    EXPECT_TRUE(eng::loadClipFile(dir.path / "really_ogg.wav", "a", error)) << error;
    EXPECT_TRUE(eng::loadClipFile(dir.path / "really_wav.ogg", "b", error)) << error;

    EXPECT_FALSE(eng::loadClipFile(dir.path / "text.wav", "c", error));
    EXPECT_NE(error.find("text.wav"), std::string::npos) << error;
    EXPECT_NE(error.find("not a WAV or Ogg Vorbis"), std::string::npos) << error;

    EXPECT_FALSE(eng::loadClipFile(dir.path / "absent.ogg", "d", error));
    EXPECT_NE(error.find("absent.ogg"), std::string::npos) << error;

    // Things that are not sound files at all: refused before anything is decoded.
    std::filesystem::create_directories(dir.path / "folder.ogg");
    EXPECT_FALSE(eng::loadClipFile(dir.path / "folder.ogg", "e", error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    // This device never reaches an end, so the loader has to stop at a size limit instead of
    // reading until the data runs out.
    EXPECT_FALSE(eng::loadClipFile("/dev/zero", "f", error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST_F(OggFile, TruncatedOrCorruptDataNeverCrashes) {
    ASSERT_FALSE(bytes_.empty());
    std::string error;
    for (size_t n :
         {size_t{0}, size_t{3}, size_t{27}, size_t{58}, size_t{200}, bytes_.size() / 2, bytes_.size() - 1}) {
        const std::vector<uint8_t> cut(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
        const auto clip = eng::decodeOggVorbis(cut, "cut", error);
        // A late cut may still give a shorter clip, so success is allowed here; only a refusal
        // must explain itself.
        if (!clip) {
            EXPECT_FALSE(error.empty()) << n;
        }
    }
    EXPECT_FALSE(
        eng::decodeOggVorbis(std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + 200), "cut", error));
    EXPECT_NE(error.find("Ogg"), std::string::npos) << error;

    // The fixed seed repeats the same damage on every run, so a crash can be reproduced. Each
    // round starts from an intact copy and overwrites up to 8 bytes.
    std::mt19937 rng(7);
    for (int round = 0; round < 30; ++round) {
        auto broken = bytes_;
        for (int k = 0; k < 8; ++k) broken[rng() % broken.size()] = static_cast<uint8_t>(rng());
        (void)eng::decodeOggVorbis(broken, "broken", error);  // either result is fine; it must return
    }
}

}  // namespace
