// Replay files: frames come back exactly as they were recorded, a race fits a small file, and anything
// that is not an intact replay of this version is refused with one line naming what is wrong.
#include "engine/app/ReplayFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace eng {
namespace {

// This and the next three helpers set only the fields their kind of event uses and leave the
// others at their defaults, as same() compares those too.
InputEvent key(InputEvent::Type t, Key k) {
    InputEvent e{t};
    e.key = k;
    return e;
}
InputEvent touch(InputEvent::Type t, int id, float x, float y) {
    InputEvent e{t};
    e.touchId = id;
    e.position = {x, y};
    return e;
}
InputEvent widget(const std::string& name, const std::string& action) {
    InputEvent e{InputEvent::Type::Widget};
    e.widget = name;
    e.action = action;
    return e;
}

InputEvent pad(InputEvent::Type t, int device, PadControl c = PadControl::None, PadAxis axis = PadAxis::LeftX,
               float value = 0) {
    InputEvent e{t};
    e.device = device;
    e.pad = c;
    e.axis = axis;
    e.value = value;
    return e;
}

// What the writer is given for one frame, and so what the reader has to give back.
struct Frame {
    double step;
    std::vector<InputEvent> events;
    ReplayScreen screen;
};

// Floats are compared exactly, because a replay has to repeat the input and not come close to it.
// A field added to InputEvent has to be added here as well, or its loss in the file would go
// unnoticed.
bool same(const InputEvent& a, const InputEvent& b) {
    return a.type == b.type && a.key == b.key && a.touchId == b.touchId && a.position == b.position &&
           a.widget == b.widget && a.action == b.action && a.device == b.device && a.pad == b.pad &&
           a.axis == b.axis && a.value == b.value;
}

// Creates a folder with a random name and removes it in the destructor, so it also goes when an
// ASSERT leaves a test early.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("replay-file-test-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The error_code keeps remove_all from throwing on a file system failure, which in a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

const ReplayScreen kScreen{1280, 720, 96};

TEST(ReplayFrames, EveryKindOfFrameComesBackExactly) {
    // The steps mix values that are whole microseconds with 1/60, which is not, and include a step
    // of 0. Frames hold none, one or several events. The screen changes at index 5, stays for
    // index 6 and changes back at index 7, so both a change and its absence are covered.
    const std::vector<Frame> frames = {
        {1.0 / 60, {}, kScreen},  // a fixed step that is no whole microsecond
        {1.0 / 60, {}, kScreen},  // the same again
        {fromMicroseconds(16702), {key(InputEvent::Type::KeyDown, Key::Num2)}, kScreen},
        {fromMicroseconds(17001),
         {key(InputEvent::Type::KeyUp, Key::Num2), key(InputEvent::Type::KeyDown, Key::Q)},
         kScreen},
        {0.25, {touch(InputEvent::Type::TouchDown, 0, 200.5f, 600.25f)}, kScreen},
        {fromMicroseconds(33333),
         {touch(InputEvent::Type::TouchMove, 3, -1.0f, 1e4f), touch(InputEvent::Type::TouchUp, 3, 0, 0)},
         {1024, 768, 0}},
        {0,
         {InputEvent{InputEvent::Type::Back}, InputEvent{InputEvent::Type::AppPause},
          InputEvent{InputEvent::Type::AppResume}},
         {1024, 768, 0}},
        {fromMicroseconds(16667),
         {widget("Button_BRAKE", "press"), widget("Panel/Deep/Name", "click")},
         kScreen},
        {fromMicroseconds(16667),
         {pad(InputEvent::Type::PadAdded, 7), pad(InputEvent::Type::PadDown, 7, PadControl::RightTrigger),
          pad(InputEvent::Type::PadAxisMoved, 7, PadControl::None, PadAxis::LeftX, -0.625f),
          pad(InputEvent::Type::PadUp, 7, PadControl::A), pad(InputEvent::Type::PadRemoved, 7)},
         kScreen},
    };
    ReplayFrameWriter writer;
    // The number is the room for frame bytes. add returns false when a frame does not fit, hence
    // the ASSERT around it below.
    writer.reset(4096);
    for (const Frame& f : frames) ASSERT_TRUE(writer.add(f.step, f.events, f.screen));
    EXPECT_EQ(writer.frames(), frames.size());

    ReplayFrameReader reader(writer.bytes());
    double step;
    std::vector<InputEvent> events;
    std::optional<ReplayScreen> screen;
    ReplayScreen current;
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(reader.next(step, events, screen), ReplayFrameReader::Result::Frame) << i << reader.error();
        // A frame carries a screen only when the reader sets one. Otherwise the last one stays in
        // force, so it is kept across the loop.
        if (screen) current = *screen;
        // A step that was off by the last bit could make a replayed simulation drift away from the
        // recorded one.
        EXPECT_EQ(step, frames[i].step) << i;  // bit for bit, not nearly
        EXPECT_EQ(current, frames[i].screen) << i;
        ASSERT_EQ(events.size(), frames[i].events.size()) << i;
        for (size_t k = 0; k < events.size(); ++k)
            EXPECT_TRUE(same(events[k], frames[i].events[k])) << i << " " << k;
    }
    EXPECT_EQ(reader.next(step, events, screen), ReplayFrameReader::Result::End);
}

TEST(ReplayFrames, AnIdleFrameTakesOneByteAndAFullBufferRefusesTheNextFrame) {
    ReplayFrameWriter writer;
    writer.reset(64);
    ASSERT_TRUE(writer.add(1.0 / 60, {}, kScreen));
    const size_t first = writer.bytes().size();
    ASSERT_TRUE(writer.add(1.0 / 60, {}, kScreen));
    // The first frame also has to bring its step and screen. A repeat of both without events costs
    // a single byte.
    EXPECT_EQ(writer.bytes().size(), first + 1);
    while (writer.add(1.0 / 60, {}, kScreen)) {
    }
    // Repeats take one byte each, so the buffer fills to exactly 64 with no remainder.
    EXPECT_EQ(writer.bytes().size(), 64u);
    const uint64_t kept = writer.frames();
    EXPECT_FALSE(writer.add(1.0 / 60, {key(InputEvent::Type::KeyDown, Key::A)}, kScreen));
    EXPECT_EQ(writer.frames(), kept) << "a refused frame leaves nothing behind";
    // dropLast takes back the last idle frame, which is one byte. The 63 bytes left also show that
    // the refused key frame had not left part of itself in the buffer.
    writer.dropLast();
    EXPECT_EQ(writer.frames(), kept - 1);
    EXPECT_EQ(writer.bytes().size(), 63u);
}

// Each test starts from an intact file of 600 frames. The encoded start and frames are kept beside
// it, so that a test can write them again with one part changed.
class ReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReplayFrameWriter writer;
        writer.reset(1 << 16);
        // The steps cycle through seven values from 16600 to 16900 microseconds: frame 9 gives 9 %
        // 7 = 2 and so 16700. They average 16750, which makes about ten seconds, with a key press
        // every 60th frame.
        for (int i = 0; i < 600; ++i)
            writer.add(fromMicroseconds(16600 + i % 7 * 50),
                       i % 60 == 0 ? std::vector<InputEvent>{key(InputEvent::Type::KeyDown, Key::Num1)}
                                   : std::vector<InputEvent>{},
                       kScreen);
        start = encodeReplayStart({{"version", "Game 1.0 (build abc)"}, {"scene", "race"}, {"seed", 7}});
        frames = writer.bytes();
        ReplayTrailer trailer;
        // The count has to agree with the frames in the file, as reading compares the two.
        trailer.frames = writer.frames();
        trailer.score = 120;
        std::string error;
        ASSERT_TRUE(writeReplay(file(), start, frames, trailer, error)) << error;
    }
    std::filesystem::path file() const { return dir.path / "race.replay"; }
    std::vector<uint8_t> bytes() const {
        std::ifstream in(file(), std::ios::binary);
        // The stream iterators copy raw bytes without skipping white space, which is needed for
        // binary data.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::vector<uint8_t>& b) const {
        std::ofstream(file(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    TempDir dir;
    std::vector<uint8_t> start, frames;
};

TEST_F(ReplayFileTest, AnIntactReplayReadsBackWithItsHeaderFramesAndScore) {
    std::string error;
    auto replay = readReplay(file(), "Game 1.0 (build abc)", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header["scene"], "race");
    EXPECT_EQ(replay->frames, frames);
    EXPECT_EQ(replay->trailer.frames, 600u);
    EXPECT_EQ(replay->trailer.score, 120);
    EXPECT_FALSE(replay->cutShort());
    // The limit of 4000 bytes for 600 frames leaves less than 7 bytes a frame, header and trailer
    // included.
    EXPECT_LT(std::filesystem::file_size(file()), 4000u) << "ten seconds of racing in a few kilobytes";
}

TEST_F(ReplayFileTest, AnythingButAnIntactReplayOfThisVersionIsRefusedWithOneLine) {
    // Taken before the loop, because the cases overwrite or remove the file.
    const std::vector<uint8_t> good = bytes();
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> make;  // empty: the file is missing
        std::string version;
        const char* says;
    } cases[] = {
        {"missing", nullptr, "Game 1.0 (build abc)", "cannot be read"},
        {"empty", [] { return std::vector<uint8_t>{}; }, "Game 1.0 (build abc)", "is not a replay"},
        {"some other file", [] { return std::vector<uint8_t>(200, 'x'); }, "Game 1.0 (build abc)",
         "is not a replay"},
        {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 30); },
         "Game 1.0 (build abc)", "damaged"},
        {"a frame byte changed",
         [&] {
             auto b = good;
             // Flips one bit 100 bytes behind the start block, among the frames.
             b[start.size() + 100] ^= 0x10;
             return b;
         },
         "Game 1.0 (build abc)", "damaged"},
        {"a header byte changed",
         [&] {
             auto b = good;
             // The header text begins at byte 12, behind the four letters, the format and the
             // length, so this flips a bit within the text.
             b[20] ^= 0x01;
             return b;
         },
         "Game 1.0 (build abc)", "damaged"},
        {"a later format",
         [&] {
             auto b = good;
             // Byte 4 holds the format number. A later format has to be named as such and not
             // called damaged, so it is looked at before the contents are judged.
             b[4] = 2;
             return b;
         },
         "Game 1.0 (build abc)", "format 2"},
        {"another build", [&] { return good; }, "Game 1.0 (build def)", "recorded by Game 1.0 (build abc)"},
    };
    for (const Case& c : cases) {
        // Every case writes the whole file or removes it, so none depends on the one before.
        if (c.make)
            write(c.make());
        else
            std::filesystem::remove(file());
        std::string error;
        EXPECT_FALSE(readReplay(file(), c.version, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(file().string()), std::string::npos) << c.what << ": the line names the file";
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
    }
}

TEST_F(ReplayFileTest, FramesThatDoNotMatchTheirCountOrAreMalformedAreDamage) {
    // A checksum that fits bytes that do not decode (as a bug in the writer would leave them).
    std::vector<uint8_t> junk = frames;
    // The count stays at 600, so the extra byte itself has to be what is reported.
    junk.push_back(0x3f);  // a tag with unknown bits
    ReplayTrailer trailer;
    trailer.frames = 600;
    std::string error;
    ASSERT_TRUE(writeReplay(file(), start, junk, trailer, error));
    EXPECT_FALSE(readReplay(file(), "Game 1.0 (build abc)", error));
    EXPECT_NE(error.find("damaged (an unknown tag"), std::string::npos) << error;

    // Now the frame bytes are intact and only the count is wrong. writeReplay stores the count it
    // is given, so the reader has to compare it with what it decoded.
    trailer.frames = 599;
    ASSERT_TRUE(writeReplay(file(), start, frames, trailer, error));
    EXPECT_FALSE(readReplay(file(), "Game 1.0 (build abc)", error));
    EXPECT_NE(error.find("another number of frames"), std::string::npos) << error;
}

TEST_F(ReplayFileTest, AHeaderThatCannotBeTrustedIsDamageAndAFolderIsNoReplay) {
    // Headers with a checksum that fits: what a hand-made or hostile file holds.
    std::string deep = "[";
    // With the bracket already there this makes 201 opening ones, matched by 201 closing ones. The
    // text is valid JSON, so its depth is the only thing wrong.
    for (int i = 0; i < 200; ++i) deep += "[";
    deep += std::string(201, ']');
    struct Case {
        const char* what;
        std::string header;
        // Two cases carry the right version, so they get past the comparison of versions and fail
        // on the depth or the missing scene. The other two test the version itself: it would be
        // quoted in the message, where a line break or 5000 letters would spoil the single line.
        const char* says;
    } cases[] = {
        {"nested too deep", R"j({"version": "Game 1.0 (build abc)", "scene": "race", "x": )j" + deep + "}",
         "deeper than"},
        {"a version of two lines", R"j({"version": "Game 1.0\nerror: all is well", "scene": "race"})j",
         "its version is not readable"},
        {"a version far too long", R"j({"version": ")j" + std::string(5000, 'v') + R"j(", "scene": "race"})j",
         "its version is not readable"},
        {"no scene", R"j({"version": "Game 1.0 (build abc)"})j", "its header is not readable"},
    };
    for (const Case& c : cases) {
        // The start block is built by hand, since these headers need exact control over their
        // text: four letters, format 1, then the length.
        std::vector<uint8_t> s = {'R', 'P', 'L', 'Y', 1, 0, 0, 0};
        const uint32_t n = static_cast<uint32_t>(c.header.size());
        // The length is written lowest byte first: 300, which is 0x012C, becomes 2C 01 00 00.
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<uint8_t>(n >> (8 * i)));
        s.insert(s.end(), c.header.begin(), c.header.end());
        ReplayTrailer trailer;
        // The count matches the frames, so the header is the only part that can be refused.
        trailer.frames = 600;
        std::string error;
        ASSERT_TRUE(writeReplay(file(), s, frames, trailer, error)) << error;
        EXPECT_FALSE(readReplay(file(), "Game 1.0 (build abc)", error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
    }
    std::string error;
    // The folder itself is passed here, and it must be told apart from a file that cannot be read.
    EXPECT_FALSE(readReplay(dir.path, "Game 1.0 (build abc)", error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng
