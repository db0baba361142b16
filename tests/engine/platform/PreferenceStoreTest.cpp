#include "engine/platform/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.json";
        setLogSink([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) logged_.emplace_back(line);
        });
    }
    void TearDown() override {
        setLogSink({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static void writeText(const fs::path& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    static std::string readText(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // What a freshly started game would see.
    Values load() {
        PreferenceStore s(file_);
        Values v;
        for (const char* key : {"a", "b", "c", "volume"})
            if (s.hasKey(key)) v[key] = s.getString(key);
        return v;
    }
    bool loggedContaining(std::string_view word) const {
        for (const auto& l : logged_)
            if (l.find(word) != std::string::npos) return true;
        return false;
    }

    fs::path dir_, file_;
    std::vector<std::string> logged_;
};

TEST_F(PreferenceStoreTest, ValuesSurviveAFlushAndReload) {
    {
        PreferenceStore s(file_);
        EXPECT_FALSE(s.dirty());
        s.setString("name", "Türkçe 日本語 \"quoted\"\n");
        s.setInt("coins", -1234567);
        s.setFloat("volume", 0.75f);
        EXPECT_TRUE(s.dirty());
        ASSERT_TRUE(s.flush());
        EXPECT_FALSE(s.dirty());
    }
    PreferenceStore s(file_);
    EXPECT_EQ(s.getString("name"), "Türkçe 日本語 \"quoted\"\n");
    EXPECT_EQ(s.getInt("coins"), -1234567);
    EXPECT_EQ(s.getFloat("volume"), 0.75f);
    EXPECT_FALSE(s.hasKey("missing"));
    EXPECT_EQ(s.getString("missing", "dflt"), "dflt");

    // The documented file layout, with every value kept as text.
    nlohmann::json doc = nlohmann::json::parse(readText(file_));
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["values"]["volume"], "0.75");
    EXPECT_EQ(doc["values"]["coins"], "-1234567");
    EXPECT_TRUE(logged_.empty());
}

TEST_F(PreferenceStoreTest, NumbersFallBackWhenTextIsNotANumber) {
    PreferenceStore s(file_);
    struct Case {
        const char* text;
        int asInt;      // with fallback 7
        float asFloat;  // with fallback 7
    };
    const Case cases[] = {
        {"42", 42, 42}, {"-3", -3, -3},  {"3.5", 7, 3.5f}, {"", 7, 7},
        {"abc", 7, 7},  {"12abc", 7, 7}, {" 12", 7, 7},    {"99999999999", 7, 1e11f},
        {"1e50", 7, 7}, {"nan", 7, 7},   {"inf", 7, 7},    {"-0.125", 7, -0.125f},
    };
    for (const Case& c : cases) {
        s.setString("k", c.text);
        EXPECT_EQ(s.getInt("k", 7), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(s.getFloat("k", 7), c.asFloat) << '"' << c.text << '"';
    }
    EXPECT_EQ(s.getInt("absent", 7), 7);
    EXPECT_EQ(s.getFloat("absent", 7), 7);
    s.setInt("n", 5);
    EXPECT_EQ(s.getString("n"), "5");
}

TEST_F(PreferenceStoreTest, FloatsAreWrittenInShortestRoundTrippingForm) {
    PreferenceStore s(file_);
    struct Case {
        float value;
        const char* text;
    };
    for (Case c : {Case{0.75f, "0.75"}, Case{0.1f, "0.1"}, Case{100, "100"}, Case{-2.5f, "-2.5"},
                   Case{1e-7f, "1e-07"}, Case{0, "0"}}) {
        s.setFloat("f", c.value);
        EXPECT_EQ(s.getString("f"), c.text);
    }
    Random r(5);
    for (int i = 0; i < 1000; ++i) {
        float v = r.range(-1e6f, 1e6f) * r.value() * r.value();
        s.setFloat("f", v);
        ASSERT_EQ(s.getFloat("f"), v) << s.getString("f");
    }
    // Not a number: refused with a warning, the old value stays.
    s.setFloat("f", 1.5f);
    s.setFloat("f", NAN);
    s.setFloat("f", INFINITY);
    EXPECT_EQ(s.getFloat("f"), 1.5f);
    EXPECT_TRUE(loggedContaining("not a finite number"));
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsRefused) {
    PreferenceStore s(file_);
    s.setString("a", "ok");
    s.setString("a", std::string("\xff\xfe", 2));
    s.setString(std::string("\xc0\xaf", 2), "overlong slash");
    s.setString("b", std::string("\xed\xa0\x80", 3));  // a lone surrogate
    EXPECT_EQ(s.getString("a"), "ok");
    EXPECT_FALSE(s.hasKey("b"));
    EXPECT_TRUE(loggedContaining("not UTF-8"));
    EXPECT_TRUE(s.flush());  // what was stored still writes as JSON
}

TEST_F(PreferenceStoreTest, DeletesAndTheDestructorFlush) {
    {
        PreferenceStore s(file_);
        s.setString("a", "1");
        s.setString("b", "2");
        s.setString("c", "3");
    }  // not flushed by hand: the destructor does it
    EXPECT_EQ(load(), (Values{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    {
        PreferenceStore s(file_);
        s.deleteKey("b");
        s.deleteKey("never-there");
        EXPECT_FALSE(s.hasKey("b"));
    }
    EXPECT_EQ(load(), (Values{{"a", "1"}, {"c", "3"}}));
    {
        PreferenceStore s(file_);
        s.deleteAll();
        EXPECT_FALSE(s.hasKey("a"));
    }
    EXPECT_EQ(load(), Values{});
    {
        // Setting a value to what it already is changes nothing and needs no write.
        PreferenceStore s(file_);
        s.setString("a", "x");
        ASSERT_TRUE(s.flush());
        s.setString("a", "x");
        EXPECT_FALSE(s.dirty());
    }
}

// A crash (or power cut) at any point of a flush leaves either the whole old or the whole new contents.
TEST_F(PreferenceStoreTest, CrashDuringFlushLeavesOldOrNewContents) {
    using Step = PreferenceStore::FlushStep;
    const Values oldValues{{"a", "old"}, {"c", "kept"}};
    const Values newValues{{"a", "new"}, {"b", "added"}};
    struct Case {
        Step step;
        bool newExpected;
    };
    for (Case c : {Case{Step::AfterOpen, false}, Case{Step::AfterWrite, false}, Case{Step::AfterSync, false},
                   Case{Step::AfterRename, true}}) {
        SCOPED_TRACE(static_cast<int>(c.step));
        fs::remove(file_);
        {
            PreferenceStore s(file_);
            for (const auto& [k, v] : oldValues) s.setString(k, v);
            ASSERT_TRUE(s.flush());
        }
        auto crashing = std::make_unique<PreferenceStore>(file_);
        crashing->deleteAll();
        for (const auto& [k, v] : newValues) crashing->setString(k, v);
        crashing->failNextFlushAt(c.step);
        EXPECT_FALSE(crashing->flush());

        // The next run starts from whatever is on disk now.
        EXPECT_EQ(load(), c.newExpected ? newValues : oldValues);
        EXPECT_FALSE(fs::exists(fs::path(file_.string() + ".tmp")));  // a leftover is cleaned at load

        // The hook fires once: the same store can flush properly afterwards.
        EXPECT_TRUE(crashing->flush());
        crashing.reset();
        EXPECT_EQ(load(), newValues);
    }
    EXPECT_TRUE(logged_.empty());
}

TEST_F(PreferenceStoreTest, UnreadableFilesAreKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"torn JSON", R"({"version":1,"values":{"a":"1")"},
        {"empty file", ""},
        {"not an object", "[1, 2, 3]"},
        {"no version", R"({"values":{"a":"1"}})"},
        {"future version", R"({"version":2,"values":{"a":"1"}})"},
        {"values not an object", R"({"version":1,"values":["a"]})"},
        {"binary garbage", std::string("\x00\xff\x10garbage", 10)},
        {"nested without end", R"({"version":1,"values":{"a":)" + std::string(100000, '[')},
        {"larger than a preference file can be",
         R"({"version":1,"values":{"a":")" + std::string(PreferenceStore::kMaxFileBytes, 'x') + "\"}}"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        writeText(file_, c.text);
        logged_.clear();
        {
            PreferenceStore s(file_);
            EXPECT_FALSE(s.hasKey("a"));
            EXPECT_FALSE(s.hasKey("b"));
            EXPECT_TRUE(loggedContaining("prefs.json")) << "no log line";
            // Every earlier bad file is still there; this one went to the next free name.
            fs::path aside = dir_ / ("prefs.json.bad-" + std::to_string(n));
            ASSERT_TRUE(fs::exists(aside));
            EXPECT_TRUE(readText(aside) == c.text);
            EXPECT_FALSE(fs::exists(file_));
            s.setString("a", "fresh");
        }
        EXPECT_EQ(load(), (Values{{"a", "fresh"}}));
    }
    EXPECT_EQ(readText(dir_ / "prefs.json.bad-1"), cases[0].text);
}

// One bad value must not cost the player everything else that was saved.
TEST_F(PreferenceStoreTest, DamagedValuesAreSetAsideAndTheRestIsKept) {
    const std::string damaged =
        R"({"version":1,"values":{"a":"500","b":2,"c":"kept","volume":null,"x":{"y":[1]},"z":true}})";
    writeText(file_, damaged);
    {
        PreferenceStore s(file_);
        EXPECT_EQ(s.getInt("a"), 500);
        EXPECT_EQ(s.getString("c"), "kept");
        EXPECT_FALSE(s.hasKey("b"));
        EXPECT_EQ(s.damagedKeys(), (std::vector<std::string>{"b", "volume", "x", "z"}));
        EXPECT_FALSE(s.dirty()) << "written again at once";
    }
    ASSERT_EQ(logged_.size(), 1u) << "one line for all of them";
    for (const char* word :
         {"4 damaged values", "\"b\"", "\"volume\"", "kept the other 2", "prefs.json.bad-1"})
        EXPECT_NE(logged_[0].find(word), std::string::npos) << word << " in " << logged_[0];
    // The whole file as it was is kept; the store's own file holds what could be read.
    EXPECT_EQ(readText(dir_ / "prefs.json.bad-1"), damaged);
    EXPECT_EQ(load(), (Values{{"a", "500"}, {"c", "kept"}}));

    // The next start finds a sound file: nothing more is set aside or logged.
    logged_.clear();
    PreferenceStore again(file_);
    EXPECT_TRUE(again.damagedKeys().empty());
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.bad-2"));
    EXPECT_TRUE(logged_.empty());
}

// Stands in for the disk: fails the chosen call as a full or failing disk would.
class FailingWrites : public FileWrites {
public:
    enum class Call { None, Open, Write, Fsync, Close, Rename };
    Call failing = Call::None;
    int error = ENOSPC;
    int open(const char* path, int flags, mode_t mode) override {
        return failing == Call::Open ? fail() : FileWrites::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        // A full disk often takes part of the text before it refuses the rest.
        if (failing == Call::Write && size > 8) return FileWrites::write(fd, data, size / 2);
        return failing == Call::Write ? fail() : FileWrites::write(fd, data, size);
    }
    int fsync(int fd) override { return failing == Call::Fsync ? fail() : FileWrites::fsync(fd); }
    int close(int fd) override {
        int r = FileWrites::close(fd);
        return failing == Call::Close ? fail() : r;
    }
    int rename(const char* from, const char* to) override {
        return failing == Call::Rename ? fail() : FileWrites::rename(from, to);
    }

private:
    int fail() {
        errno = error;
        return -1;
    }
};

TEST_F(PreferenceStoreTest, AFailedWriteKeepsTheOldFileAndTellsThePlayerOnce) {
    using Call = FailingWrites::Call;
    struct Case {
        Call call;
        int error;
    };
    for (Case c : {Case{Call::Open, EACCES}, Case{Call::Write, ENOSPC}, Case{Call::Fsync, EIO},
                   Case{Call::Close, EIO}, Case{Call::Rename, EIO}}) {
        SCOPED_TRACE(static_cast<int>(c.call));
        fs::remove(file_);
        {
            PreferenceStore s(file_);
            s.setString("a", "old");
        }
        const std::string before = readText(file_);

        FailingWrites disk;
        PreferenceStore::setFileWrites(&disk);
        PreferenceStore s(file_);
        std::vector<std::string> told;
        s.setSaveFailedHandler([&](const std::string& why) { told.push_back(why); });
        disk.failing = c.call;
        disk.error = c.error;
        s.setString("a", "new");
        EXPECT_FALSE(s.flush());
        s.setString("b", "more");
        EXPECT_FALSE(s.flush());
        ASSERT_EQ(told.size(), 1u) << "the player is told once, not at every attempt";
        EXPECT_EQ(told[0], std::strerror(c.error));
        EXPECT_TRUE(s.lastFlushFailed());
        EXPECT_EQ(readText(file_), before) << "the old file is whole";
        EXPECT_FALSE(fs::exists(fs::path(file_.string() + ".tmp")));
        EXPECT_EQ(s.getString("a"), "new") << "the game runs on with its values";

        // Once the disk works again the next save goes through; a later failure is told again.
        disk.failing = Call::None;
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(load(), (Values{{"a", "new"}, {"b", "more"}}));
        disk.failing = c.call;
        s.setString("a", "newer");
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(told.size(), 2u);
        PreferenceStore::setFileWrites(nullptr);
        disk.failing = Call::None;
    }
}

// A process killed (kill -9) at a random point while it saves, again and again: every time, the next
// start finds a whole file in which every value is from the last save that finished or the one under way,
// never a mix and never a torn file. GAME_CRASH_TRIALS sets the number of kills (tests/run_crash_trials).
TEST_F(PreferenceStoreTest, KilledWhileSavingEveryValueIsOldOrNew) {
    const char* env = std::getenv("GAME_CRASH_TRIALS");
    const int trials = env ? std::max(1, std::atoi(env)) : 200;
    constexpr int kKeys = 40;
    auto valueOf = [](int generation, int key) { return fmt::format("{}:{}", generation, key); };
    Random random(17);
    int finished = 0;  // the generation of the last save the writer reported done
    int newerSeen = 0;
    for (int trial = 0; trial < trials; ++trial) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(report[0]);
            PreferenceStore s(file_);
            for (int generation = s.getInt("generation") + 1;; ++generation) {
                for (int k = 0; k < kKeys; ++k) s.setString(fmt::format("key{}", k), valueOf(generation, k));
                s.setInt("generation", generation);
                if (s.flush() && ::write(report[1], &generation, sizeof generation) != sizeof generation)
                    ::_exit(1);
            }
        }
        ::close(report[1]);
        // Kill it somewhere in its saves: after the first one, within the next few.
        int generation = 0;
        ASSERT_EQ(::read(report[0], &generation, sizeof generation), static_cast<ssize_t>(sizeof generation));
        ::usleep(static_cast<useconds_t>(random.range(0, 4000)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        finished = generation;
        while (::read(report[0], &generation, sizeof generation) == static_cast<ssize_t>(sizeof generation))
            finished = generation;
        ::close(report[0]);

        logged_.clear();
        PreferenceStore s(file_);
        ASSERT_TRUE(logged_.empty()) << "trial " << trial << ": " << logged_.front();  // nothing set aside
        const int onDisk = s.getInt("generation");
        // The save under way may have landed before its report was written.
        ASSERT_TRUE(onDisk == finished || onDisk == finished + 1)
            << "trial " << trial << ": " << onDisk << " after " << finished;
        if (onDisk == finished + 1) ++newerSeen;
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(s.getString(fmt::format("key{}", k)), valueOf(onDisk, k)) << "trial " << trial;
        bool setAside = false;
        for (const auto& entry : fs::directory_iterator(dir_))
            setAside = setAside || entry.path().filename().string().find(".bad-") != std::string::npos;
        ASSERT_FALSE(setAside) << "trial " << trial;
    }
    RecordProperty("trials", trials);
    RecordProperty("newerThanReported", newerSeen);
}

TEST_F(PreferenceStoreTest, AFolderWhereTheFileShouldBeIsMovedAside) {
    fs::create_directories(file_ / "inner");
    PreferenceStore s(file_);
    EXPECT_TRUE(loggedContaining("cannot be read"));
    EXPECT_TRUE(fs::is_directory(dir_ / "prefs.json.bad-1"));
    s.setString("a", "1");
    EXPECT_TRUE(s.flush());
}

TEST_F(PreferenceStoreTest, FailedFlushKeepsMemoryAndTheOldFile) {
    {
        PreferenceStore s(file_);
        s.setString("a", "old");
    }
    const std::string before = readText(file_);
    PreferenceStore s(file_);
    s.setString("a", "new");
    // Something that cannot be replaced sits where the temporary file goes.
    fs::path tmp = file_.string() + ".tmp";
    fs::create_directories(tmp / "blocker");
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(loggedContaining("prefs.json.tmp"));
    EXPECT_EQ(readText(file_), before);
    EXPECT_EQ(s.getString("a"), "new");
    EXPECT_TRUE(s.dirty());

    fs::remove_all(tmp);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(load(), (Values{{"a", "new"}}));
}

TEST_F(PreferenceStoreTest, FlushIntoAFolderThatCannotExistFails) {
    writeText(dir_ / "plainfile", "x");
    PreferenceStore s(dir_ / "plainfile" / "prefs.json");
    s.setInt("a", 1);
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(logged_.empty());
    EXPECT_EQ(s.getInt("a"), 1);
    EXPECT_TRUE(s.dirty());
}

TEST_F(PreferenceStoreTest, CurrentStoreIsAPlainPointerClearedWithItsStore) {
    EXPECT_EQ(PreferenceStore::current(), nullptr);
    {
        PreferenceStore s(file_);
        PreferenceStore::setCurrent(&s);
        EXPECT_EQ(PreferenceStore::current(), &s);
    }
    EXPECT_EQ(PreferenceStore::current(), nullptr);  // never left dangling
}

}  // namespace
}  // namespace eng
