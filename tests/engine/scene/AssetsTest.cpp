#include "engine/scene/Assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// A fake install or build folder: <root>/bin is the program's folder, beside share/, src/ and the list.
class AssetRootsTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("game-asset-roots-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_ / "bin");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path folder(const std::string& rel) {
        fs::create_directories(root_ / rel);
        return root_ / rel;
    }
    void buildList(const std::string& text) { std::ofstream(root_ / "asset-roots") << text; }
    std::vector<fs::path> locate(std::string_view overrideList, std::string& error) {
        return eng::Assets::locateRoots(root_ / "bin", "../share/game/assets", overrideList, error);
    }
    fs::path root_;
};

TEST_F(AssetRootsTest, OverrideListIsUsedInOrderAndMustExist) {
    const fs::path a = folder("mine/a"), b = folder("mine/b");
    folder("share/game/assets");  // an install next to the program does not win over the override
    std::string error;
    EXPECT_EQ(locate(b.string() + "::" + a.string() + ":", error), (std::vector<fs::path>{b, a}));
    EXPECT_EQ(error, "");

    struct Case {
        std::string list, errorPart;
    };
    const Case bad[] = {
        {a.string() + ":" + (root_ / "missing").string(),
         "GAME_ASSETS: no folder " + (root_ / "missing").string()},
        {":", "GAME_ASSETS names no folder"},
        {(root_ / "asset-roots-file").string(), "no folder"},  // a file is no folder
    };
    std::ofstream(root_ / "asset-roots-file") << "x";
    for (const Case& c : bad) {
        SCOPED_TRACE(c.list);
        EXPECT_TRUE(locate(c.list, error).empty());  // never a silent fall-back to other assets
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST_F(AssetRootsTest, InstalledAssetsBesideTheProgramComeBeforeABuildList) {
    const fs::path installed = folder("share/game/assets");
    buildList(folder("src/assets").string() + "\n");
    std::string error = "stale";
    EXPECT_EQ(locate("", error), std::vector<fs::path>{installed});
    EXPECT_EQ(error, "");
}

TEST_F(AssetRootsTest, BuildListGivesItsExistingFoldersInOrder) {
    const fs::path source = folder("src/assets"), generated = folder("build/assets");
    // Absolute and relative lines (from the list's folder), blanks, comments, spaces and a folder the
    // build has not made yet.
    buildList("# made by the build\n" + source.string() + "  \r\n\n  build/assets\n" +
              (root_ / "later").string() + "\n");
    std::string error;
    EXPECT_EQ(locate("", error), (std::vector<fs::path>{source, generated}));
    EXPECT_EQ(error, "");

    buildList((root_ / "gone").string() + "\n");
    EXPECT_TRUE(locate("", error).empty());
    EXPECT_NE(error.find((root_ / "asset-roots").string()), std::string::npos) << error;
}

TEST_F(AssetRootsTest, NothingFoundNamesWhereItLooked) {
    std::string error;
    EXPECT_TRUE(locate("", error).empty());
    EXPECT_NE(error.find((root_ / "share/game/assets").string()), std::string::npos) << error;
    EXPECT_NE(error.find((root_ / "asset-roots").string()), std::string::npos) << error;
    EXPECT_NE(error.find("GAME_ASSETS"), std::string::npos) << error;
}

// This test program lives one folder below its build folder, so it finds the checked-in assets
// through the build's list, as the game and the benchmarks do.
TEST(AssetRoots, BuildFolderProgramsFindTheCheckedInAssets) {
    if (std::getenv(eng::Assets::kOverrideVariable)) GTEST_SKIP() << "GAME_ASSETS chooses the roots";
    EXPECT_EQ(eng::Assets::locateError(), "");
    ASSERT_FALSE(eng::Assets::roots().empty());
    EXPECT_TRUE(fs::equivalent(eng::Assets::roots().front(), GAME_SOURCE_ASSETS));
    EXPECT_TRUE(eng::Assets::find("config/product.json"));
}

}  // namespace
