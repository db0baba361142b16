/*
 * Checks the desktop side of Device: which addresses may be opened and how the handler is started,
 * where the data folder lies, which locale applies and whether the screen may sleep. Device keeps
 * its settings for the whole process and also reads environment variables, so the fixture captures
 * the log, works in its own folder and puts everything it changed back. A fake handler on PATH
 * records its arguments in a file, which the tests then wait for. The SDL tests depend on what is
 * already initialised in the process and skip themselves where that would change the result.
 */
#include "engine/platform/Device.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnv {
public:
    // Goes backwards because a name may have been set more than once: the value saved first is the
    // original, so it has to be written last.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    void set(const char* name, const char* value) {
        // The old value is copied into a string before setenv() runs, since the pointer from
        // getenv() may not survive the change. An unset variable is saved as nullopt, which keeps
        // it apart from an empty one.
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the X's in the buffer itself, so afterwards the pattern holds the
        // name of the new folder.
        std::string pattern = (fs::temp_directory_path() / "device-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Info lines are left out, so an empty list means that nothing went wrong.
        setLogSink([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) logged_.emplace_back(line);
        });
    }
    // These settings are static and would carry over into the next test. The sink goes first
    // because it refers to this fixture, and the variables in env_ come back when the fixture is
    // destroyed.
    void TearDown() override {
        setLogSink({});
        Device::setDataFolder({});
        Device::setApplicationFolder({});
        Device::setLocaleOverride({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A stand-in handler on PATH that records the arguments it was started with, one per line.
    fs::path installFakeHandler() {
        fs::path bin = dir_ / "bin";
        fs::create_directories(bin);
        fs::path script = bin / "xdg-open";
        // The script writes the number of arguments and then the arguments into a ".part" file and
        // renames it when done, so a waiting test never reads half a record.
        std::ofstream(script)
            << "#!/bin/sh\nout=\"" << (dir_ / "args").string()
            << "\"\nprintf '%s\\n' \"$#\" \"$@\" > \"$out.part\"\nmv \"$out.part\" \"$out\"\n";
        fs::permissions(script, fs::perms::owner_all);
        // The fake folder comes first, so its handler wins over an installed one; the system
        // folders stay because the script needs mv.
        env_.set("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
        return dir_ / "args";
    }
    // Looks up to 500 times at intervals of 10 ms, about 5 s, because the handler runs in a
    // process of its own and may finish after openUrl() has returned.
    static std::optional<std::string> waitForFile(const fs::path& p) {
        for (int i = 0; i < 500; ++i) {
            if (fs::exists(p)) {
                std::ifstream in(p);
                std::ostringstream s;
                s << in.rdbuf();
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    fs::path dir_;
    ScopedEnv env_;
    std::vector<std::string> logged_;
};

TEST(DeviceUrl, OnlyWebMailAndStoreAddressesAreOpened) {
    struct Case {
        std::string address;
        std::string resolved;  // empty: refused
    };
    // Schemes match in any letter case, and web addresses come back exactly as given, while market
    // addresses turn into store pages on the web. The address with a NUL is built with its length,
    // 20 characters plus the NUL and the x, because a plain literal would end at the NUL and look
    // valid.
    const Case cases[] = {
        {"http://example.com", "http://example.com"},
        {"HTTPS://Example.com/a?b=c#d", "HTTPS://Example.com/a?b=c#d"},
        {"https://user@host:8080/x", "https://user@host:8080/x"},
        {"http://[::1]:80/", "http://[::1]:80/"},
        {"mailto:support@example.com?subject=Hi%20there&body=x",
         "mailto:support@example.com?subject=Hi%20there&body=x"},
        {"market://details?id=com.example.game",
         "https://play.google.com/store/apps/details?id=com.example.game"},
        {"Market://details?id=a.b", "https://play.google.com/store/apps/details?id=a.b"},
        {"market://search?q=racing", "https://play.google.com/store/search?q=racing"},
        // Refused schemes.
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.com", ""},
        {"httpx://example.com", ""},
        {"xdg-open", ""},
        {"--help", ""},
        {"example.com", ""},
        {":", ""},
        {"", ""},
        // Missing host, or a missing target.
        {"http://", ""},
        {"https:///path", ""},
        {"https://:443/", ""},
        {"http://user@/x", ""},
        {"http:example.com", ""},
        {"mailto:", ""},
        {"market://", ""},
        {"market:details?id=x", ""},
        // Control characters anywhere.
        {"https://example.com/\nrm -rf", ""},
        {std::string("https://example.com/\0x", 22), ""},
        {"https://example.com/\x7f", ""},
        {"mailto:a@b.c\r\nBcc: x@y.z", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Device::resolveUrl(c.address), c.resolved) << c.address;
        EXPECT_EQ(Device::isOpenableUrl(c.address), !c.resolved.empty()) << c.address;
    }
}

TEST_F(DeviceTest, OpenUrlStartsTheHandlerDirectlyWithTheAddressAsOneArgument) {
    fs::path args = installFakeHandler();
    // Shell syntax in the address stays text: there is no shell to run it.
    const std::string url = "https://example.com/a;touch${IFS}pwned?q=$(touch pwned)&x='y' z|w";
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_);  // where an injected command would leave its file
    const bool opened = Device::openUrl(url);
    std::optional<std::string> seen = waitForFile(args);
    // Goes back before the checks, since a failing ASSERT leaves the test at once and the process
    // would stay in a folder about to be deleted.
    fs::current_path(cwd);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(seen.has_value()) << "the handler never ran";
    // The count of 1 shows that the spaces and quotes did not split the address.
    EXPECT_EQ(*seen, "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));

    // No zombie is left behind: the only child we waited on is gone, the handler belongs to init.
    int status = 0;
    // With WNOHANG, a positive result would be a finished child that nobody had collected; 0 and
    // -1 mean there is none.
    EXPECT_LE(::waitpid(-1, &status, WNOHANG), 0);

    // The first record has to go, or waitForFile() would return it at once for the second address.
    fs::remove(args);
    ASSERT_TRUE(Device::openUrl("market://details?id=com.example.game"));
    seen = waitForFile(args);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, "1\nhttps://play.google.com/store/apps/details?id=com.example.game\n");
}

TEST_F(DeviceTest, OpenUrlReportsRefusedAddressesAndAMissingHandler) {
    fs::path args = installFakeHandler();
    EXPECT_FALSE(Device::openUrl("file:///etc/passwd"));
    EXPECT_FALSE(Device::openUrl("javascript:alert(1)"));
    EXPECT_EQ(logged_.size(), 2u);
    // Gives a handler started by mistake time to write its record, so that the missing file means
    // something.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(args));  // nothing was started

    fs::create_directories(dir_ / "empty");
    // With only an empty folder on PATH the handler cannot be found, and openUrl() has to report
    // that to its caller instead of failing unseen in the child.
    env_.set("PATH", (dir_ / "empty").c_str());
    logged_.clear();
    EXPECT_FALSE(Device::openUrl("https://example.com"));
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find("xdg-open"), std::string::npos) << logged_[0];
}

TEST_F(DeviceTest, DataFolderFollowsTheOverrideThenXdgThenHome) {
    // Both variables are set from the start, so each step shows which source wins while the others
    // are still available.
    env_.set("XDG_DATA_HOME", (dir_ / "xdg").c_str());
    env_.set("HOME", (dir_ / "home").c_str());
    Device::setApplicationFolder("some-game");

    Device::setDataFolder(dir_ / "chosen" / "deep");
    EXPECT_EQ(Device::dataFolder(), dir_ / "chosen" / "deep");
    EXPECT_TRUE(fs::is_directory(dir_ / "chosen" / "deep"));

    // An empty path removes the override, and the folder then comes from the environment plus the
    // application's name.
    Device::setDataFolder({});
    EXPECT_EQ(Device::dataFolder(), dir_ / "xdg" / "some-game");
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "some-game"));

    // XDG asks for a relative XDG_DATA_HOME to be ignored; empty counts as unset.
    for (const char* xdg : {"relative/data", "", static_cast<const char*>(nullptr)}) {
        env_.set("XDG_DATA_HOME", xdg);
        Device::setDataFolder({});
        EXPECT_EQ(Device::dataFolder(), dir_ / "home" / ".local" / "share" / "some-game")
            << (xdg ? xdg : "unset");
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "home" / ".local" / "share" / "some-game"));
    EXPECT_TRUE(logged_.empty());
}

TEST_F(DeviceTest, DataFolderThatCannotBeCreatedIsLogged) {
    // A plain file in the middle of the path makes creating the folder impossible, whatever rights
    // the test runs with. The chosen path is still returned, and the log carries the failure.
    std::ofstream(dir_ / "file") << "x";
    Device::setDataFolder(dir_ / "file" / "data");
    EXPECT_EQ(Device::dataFolder(), dir_ / "file" / "data");
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find("data folder"), std::string::npos);
}

TEST_F(DeviceTest, LocaleOverrideIsNormalised) {
    struct Case {
        const char* in;
        const char* out;  // empty: ignored, the device's own locale is used
    };
    // Accepted forms end as a lower-case language and an optional region after an underscore. An
    // encoding or a script is dropped, so "de_DE.UTF-8" gives "de_DE" and "zh-Hant" gives "zh".
    for (Case c : {Case{"pt_BR", "pt_BR"}, Case{"pt-br", "pt_BR"}, Case{"JA", "ja"},
                   Case{"de_DE.UTF-8", "de_DE"}, Case{"es_419", "es_419"}, Case{"zh-Hant", "zh"},
                   Case{"x", ""}, Case{"english", ""}, Case{"../../etc", ""}, Case{"e1", ""}}) {
        Device::setLocaleOverride({});
        // Read with the override cleared, because an ignored override must give whatever this
        // machine's own locale is.
        std::string device = Device::locale();
        Device::setLocaleOverride(c.in);
        EXPECT_EQ(Device::locale(), *c.out ? std::string(c.out) : device) << c.in;
    }
}

TEST_F(DeviceTest, LocaleFromTheEnvironment) {
    if (SDL_WasInit(0) != 0) GTEST_SKIP() << "SDL is up in this process; its locales take precedence";
    struct Case {
        const char *lcAll, *lcMessages, *lang, *expected;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. An empty value counts as unset and
    // passes the choice on, while "C" and "POSIX" do decide and give "en", even with fr_FR in
    // LANG.
    const Case cases[] = {
        {"pt_BR.UTF-8", "de_DE", "fr_FR", "pt_BR"},
        {nullptr, "de_DE@euro", "fr_FR", "de_DE"},
        {"", "", "tr_TR.UTF-8", "tr_TR"},
        {nullptr, nullptr, "ja", "ja"},
        {"C", nullptr, "fr_FR", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {"POSIX", nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "en"},
        {"../../etc/passwd", nullptr, "ko_KR", "ko_KR"},  // not a locale: the next variable decides
    };
    for (const Case& c : cases) {
        // A fresh guard for each case puts the variables back before the next one sets its own.
        ScopedEnv env;
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        EXPECT_EQ(Device::locale(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST_F(DeviceTest, LocaleFromSdlOnceItIsUp) {
    if (SDL_WasInit(0) != 0) GTEST_SKIP() << "SDL is already up in this process";
    ScopedEnv env;
    // SDL on Linux reads LANG and LANGUAGE but not LC_ALL, so the answer shows which source was asked.
    env.set("LC_ALL", "fr_FR.UTF-8");
    // SDL would also take LANGUAGE into account, so it is cleared to leave LANG as its one source
    // here.
    env.set("LANGUAGE", nullptr);
    env.set("LANG", "it_IT.UTF-8");
    EXPECT_EQ(Device::locale(), "fr_FR");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    EXPECT_EQ(Device::locale(), "it_IT");
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    // The choice of source is made at each call, so after SDL shuts down the environment decides
    // again.
    EXPECT_EQ(Device::locale(), "fr_FR");
}

TEST_F(DeviceTest, NeverSleepIsRememberedWithoutVideoAndAppliedWithIt) {
    const bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!videoWasUp) {
        Device::setNeverSleep(true);  // no video yet: only remembered
        EXPECT_TRUE(Device::neverSleep());
        env_.set("SDL_VIDEODRIVER", "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        // SDL turns the screen saver off by itself when video starts. It is turned on here so that
        // the check below shows the effect of applyNeverSleep().
        SDL_EnableScreenSaver();
        Device::applyNeverSleep();
        EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    }
    // With video up, the setting reaches SDL at once, without a call to applyNeverSleep().
    Device::setNeverSleep(false);
    EXPECT_FALSE(Device::neverSleep());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    Device::setNeverSleep(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    Device::setNeverSleep(false);
    // Video is shut down only if this test started it, so the locale tests find SDL as it was
    // before.
    if (!videoWasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace eng
