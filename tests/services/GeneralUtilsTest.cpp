// The links out of the game: escaping, the support mail, and each link handed to the desktop's opener
// with the address the product configuration gives.
#include "services/GeneralUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "core/ProductConfig.h"
#include "engine/platform/Device.h"

namespace {

namespace fs = std::filesystem;

// Escaping works on UTF-8 bytes, not on characters: "ö" is two bytes and becomes %C3%B6. A real
// plus sign turns into %2B, so it cannot be mistaken for a blank.
TEST(GeneralUtilsEscape, EverythingButLettersDigitsAndFourMarksIsEscapedAndBlanksBecomePercentTwenty) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"", ""}, Case{"abc-XYZ_09.~", "abc-XYZ_09.~"}, Case{"a b", "a%20b"},
                          Case{"1+1=2", "1%2B1%3D2"}, Case{"a&b?c#d%e", "a%26b%3Fc%23d%25e"},
                          Case{"line\nbreak\r", "line%0Abreak%0D"}, Case{"Größe", "Gr%C3%B6%C3%9Fe"},
                          Case{"Suggestion/Bug", "Suggestion%2FBug"}})
        EXPECT_EQ(GeneralUtils::myEscapeURL(c.in), c.out) << c.in;
}

TEST(GeneralUtilsMail, TheSupportMailNamesTheDeviceTheSystemAndTheBuild) {
    const std::string subject = GeneralUtils::mailSubject();
    // rfind() with position 0 looks at the very start alone, which makes this a starts-with check.
    EXPECT_EQ(subject.rfind("Suggestion/Bug Report from user: ", 0), 0u) << subject;
    EXPECT_NE(subject.find(eng::Device::deviceModel() + " " + eng::Device::systemName()), std::string::npos);
    // The expected ending is 13 characters long; a build number of another length needs this count
    // changed with it.
    EXPECT_EQ(subject.substr(subject.size() - 13), " (Build: 2.1)");
    const std::string address = GeneralUtils::mailAddress("It crashed & burned");
    // Just the values are escaped. The "?subject=" and "&body=" around them must stay plain, while
    // an "&" inside the text becomes %26 and cannot start a new field.
    EXPECT_EQ(address, "mailto:" + ProductConfig::current().supportEmail + "?subject=" +
                           GeneralUtils::myEscapeURL(subject) + "&body=It%20crashed%20%26%20burned");
    EXPECT_TRUE(eng::Device::isOpenableUrl(address));
}

// The desktop's opener replaced by a script that writes down the address it was given.
class GeneralUtilsLinks : public ::testing::Test {
protected:
    GeneralUtilsLinks() {
        // mkdtemp() replaces the X's in the string it is given, so the pattern has to be a
        // writable string of its own.
        std::string pattern = (fs::temp_directory_path() / "general-utils-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        fs::create_directories(dir_ / "bin");
        // The script writes to "arg.part" and then renames it to "arg". The rename happens in one
        // step, so a test that sees "arg" reads the whole address and not half of it.
        std::ofstream(dir_ / "bin" / "xdg-open")
            << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir_ / "arg.part").string() << "\"\nmv \""
            << (dir_ / "arg.part").string() << "\" \"" << (dir_ / "arg").string() << "\"\n";
        fs::permissions(dir_ / "bin" / "xdg-open", fs::perms::owner_all);
        // The script's folder goes to the front of PATH and so wins over an installed xdg-open;
        // the system folders stay behind it because the script needs mv.
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("PATH", ((dir_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    }
    ~GeneralUtilsLinks() override {
        ::setenv("PATH", savedPath_.c_str(), 1);
        // The error code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // What the opener was handed by `open`, or nullopt when it never ran.
    std::optional<std::string> opened(const std::function<bool()>& open) {
        // The address from the previous link is removed first, or it would be taken for this
        // one's.
        fs::remove(dir_ / "arg");
        if (!open()) return std::nullopt;
        // The opener runs as a separate process, so its file is polled for: 500 tries 10 ms apart,
        // about 5 s in all.
        for (int i = 0; i < 500; ++i) {
            if (fs::exists(dir_ / "arg")) {
                std::ifstream in(dir_ / "arg");
                std::ostringstream s;
                s << in.rdbuf();
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }
    fs::path dir_;
    std::string savedPath_;
};

TEST_F(GeneralUtilsLinks, EachLinkOpensTheConfiguredAddress) {
    const ProductConfig& p = ProductConfig::current();
    struct Case {
        const char* what;
        std::function<bool()> open;
        std::string address;
    };
    const Case cases[] = {
        {"first social page", &GeneralUtils::OpenFacebookPage, p.facebookUrl},
        {"second social page", &GeneralUtils::OpenTwitterPage, p.twitterUrl},
        {"more games", &GeneralUtils::openMoreAppsPage, p.moreGamesUrl},
        {"game-services app", &GeneralUtils::goToGGSPage, "market://details?id=" + p.gameServicesPackageId},
        {"play-services app", &GeneralUtils::goToGooglePlayServices,
         "market://details?id=" + p.playServicesPackageId},
        {"support mail", [] { return GeneralUtils::SendEmail("Hello there"); },
         GeneralUtils::mailAddress("Hello there")},
    };
    for (const Case& c : cases) {
        auto got = opened(c.open);
        ASSERT_TRUE(got) << c.what;
        // The opener receives the address after resolveUrl() has worked on it, so the expected one
        // takes the same way.
        EXPECT_EQ(*got, eng::Device::resolveUrl(c.address)) << c.what;
    }

    // A product without the address opens nothing.
    ProductConfig none = p;
    none.twitterUrl.clear();
    // The full link is built from this id and would not be empty without it, so the refusal has to
    // come from looking at the id itself.
    none.playServicesPackageId.clear();
    ProductConfig::setCurrent(none);
    EXPECT_FALSE(opened(&GeneralUtils::OpenTwitterPage));
    EXPECT_FALSE(opened(&GeneralUtils::goToGooglePlayServices));
    // The altered copy was made current for the whole process, so it is reset before other tests
    // read the configuration.
    ProductConfig::reset();
}

}  // namespace
