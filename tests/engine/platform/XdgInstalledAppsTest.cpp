/*
 * Checks how installed apps are looked up through desktop entries on disk, and how the folders to
 * search follow from the environment. The first test builds a small folder tree and asks about
 * present, absent and malformed ids, expecting an error text just for the malformed ones. The
 * second changes process-wide variables, so it saves them before the checks and restores them
 * after.
 */
#include "engine/platform/XdgInstalledApps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/TempFolder.h"

namespace {

using testing_support::TempFolder;

TEST(XdgInstalledApps, AnAppIsInstalledWhenItsDesktopEntryIsInOneOfTheApplicationFolders) {
    TempFolder root{"xdg-apps"};
    const auto home = root / "home", system = root / "system";
    TempFolder::write(home / "com.brevant.harborrush.desktop", "[Desktop Entry]\n");
    TempFolder::write(system / "com.brevant.skycourier.desktop", "[Desktop Entry]\n");
    TempFolder::write(root / "real.desktop", "[Desktop Entry]\n");
    // A link to a regular file counts as an entry, while the directory made next, though named
    // like one, must not.
    std::filesystem::create_symlink(root / "real.desktop", system / "com.brevant.linked.desktop");
    std::filesystem::create_directories(system / "com.brevant.folder.desktop");
    // The third folder is not created: a search folder that does not exist has to be passed over
    // without an error.
    eng::XdgInstalledApps apps({home, system, root / "missing"});

    struct Case {
        const char* id;
        bool installed;
        bool error;
    };
    // Joined to the home folder, "../system/com.brevant.skycourier" would reach a real entry, so
    // the id itself must be refused.
    for (const Case& c :
         {Case{"com.brevant.harborrush", true, false}, Case{"com.brevant.skycourier", true, false},
          Case{"com.brevant.linked", true, false}, Case{"com.brevant.folder", false, false},
          Case{"com.brevant.canyondrift", false, false},
          Case{"../system/com.brevant.skycourier", false, true}, Case{"com.brevant/skycourier", false, true},
          Case{"", false, true}, Case{"a..b", false, true}, Case{"a\nb", false, true},
          Case{".hidden", false, true}}) {
        std::string error;
        EXPECT_EQ(apps.isInstalled(c.id, &error), c.installed) << c.id;
        EXPECT_EQ(!error.empty(), c.error) << c.id << ": " << error;
    }
}

TEST(XdgInstalledApps, TheFoldersFollowTheXdgVariables) {
    // Put back as they were: other tests of this program read them.
    struct Saved {
        std::string name;
        // Empty means the variable was unset, which is not the same as set to "".
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ::setenv("XDG_DATA_DIRS", "/a:relative:/b/", 1);
    // The relative entry is dropped and the slash after /b adds no extra path part.
    EXPECT_EQ(eng::XdgInstalledApps::defaultFolders(),
              (std::vector<std::filesystem::path>{"/data/home/applications", "/a/applications",
                                                  "/b/applications"}));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(
        eng::XdgInstalledApps::defaultFolders(),
        (std::vector<std::filesystem::path>{"/home/player/.local/share/applications",
                                            "/usr/local/share/applications", "/usr/share/applications"}));
    for (const Saved& s : saved) {
        if (s.value)
            ::setenv(s.name.c_str(), s.value->c_str(), 1);
        else
            ::unsetenv(s.name.c_str());
    }
}

}  // namespace
