/*
 * Tests finding image files by resource path, loading them as textures and keeping them for reuse.
 * A cache searches its root folders in turn; get() hides a failure behind the renderer's
 * placeholder and a log line, while load() reports it to the caller. The cache owns what it holds,
 * loaded or registered with put(), and frees it when destroyed. Fixture tests work in their own
 * temporary folder with one good and one broken image. The last tests check the handle and PNG
 * rules that the cache builds on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

class LogCapture {
public:
    LogCapture() {
        setLogSink([this](LogLevel level, std::string_view line) {
            lines.push_back({level, std::string(line)});
        });
    }
    // The installed sink holds a pointer to this object. Left in place, the next log line would be
    // added to a destroyed vector.
    ~LogCapture() { setLogSink({}); }
    int count(LogLevel level, std::string_view containing) const {
        int n = 0;
        for (const auto& [l, text] : lines) n += l == level && text.find(containing) != std::string::npos;
        return n;
    }
    std::vector<std::pair<LogLevel, std::string>> lines;
};

class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // ctest runs each test in its own process, in parallel: the process id keeps the folders apart.
        root_ = std::filesystem::temp_directory_path() /
                ("render_textures_" + std::to_string(static_cast<long>(::getpid())) + "_" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(root_ / "textures");
        Image img(8, 4, {10, 20, 30, 255});
        img.set(0, 0, {255, 0, 0, 255});
        ASSERT_TRUE(writePng(root_ / "textures" / "road.png", img.view()));
        // The name makes the search succeed and the contents make decoding fail, which keeps this
        // case apart from a missing file. The temporary stream closes at the end of the statement,
        // so the bytes are written before a test reads them.
        std::ofstream(root_ / "textures" / "broken.png") << "not a png";
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code keeps a failed cleanup from throwing out of the test.
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path root_;
    NullRenderer renderer_;
};

TEST_F(TextureCacheTest, LoadsByResourcePathOnceWithOrWithoutExtension) {
    // The first root does not exist, so a hit shows that the search goes on to the next one.
    TextureCache cache(renderer_, {root_ / "missing-root", root_});
    const TextureHandle a = cache.get("textures/road");
    ASSERT_TRUE(renderer_.isTextureValid(a));
    // The placeholder is a valid texture too, so validity alone would not prove that the file was
    // loaded.
    EXPECT_NE(a, renderer_.placeholderTexture());
    EXPECT_EQ(renderer_.textureSize(a), glm::ivec2(8, 4));
    EXPECT_EQ(cache.get("textures/road"), a) << "cached";
    EXPECT_TRUE(cache.contains("textures/road"));
    EXPECT_EQ(cache.resolve("textures/road.png"), root_ / "textures" / "road.png");
}

TEST_F(TextureCacheTest, MissingOrBrokenTextureIsThePlaceholderAndOneLogLine) {
    LogCapture log;
    TextureCache cache(renderer_, {root_});
    for (const char* path : {"textures/nothing_here", "textures/broken.png"}) {
        const TextureHandle t = cache.get(path);
        EXPECT_EQ(t, renderer_.placeholderTexture()) << path;
        // The failure has to be remembered: a second attempt to load would log again and make the
        // count below 2.
        EXPECT_EQ(cache.get(path), t);
        EXPECT_EQ(log.count(LogLevel::Error, path), 1) << path << ": logged once, naming the path";
    }
    EXPECT_EQ(log.count(LogLevel::Error, "placeholder"), 2);
}

TEST_F(TextureCacheTest, StrictLoadReportsTheErrorInsteadOfAPlaceholder) {
    TextureCache cache(renderer_, {root_});
    std::string error;
    EXPECT_FALSE(cache.load("textures/nothing_here", &error));
    EXPECT_NE(error.find("textures/nothing_here"), std::string::npos) << error;
    // The same error string must also list where the search looked, not just the path that was
    // asked for.
    EXPECT_NE(error.find(root_.string()), std::string::npos) << "names the roots searched: " << error;
    EXPECT_FALSE(cache.load("textures/broken.png", &error));
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
}

TEST_F(TextureCacheTest, ProceduralTexturesAreRegisteredAndFreedWithTheCache) {
    const size_t before = renderer_.textureCount();
    {
        TextureCache cache(renderer_, {root_});
        Image livery(4, 4, {200, 0, 0, 255});
        const TextureHandle t = renderer_.createTexture(livery.view());
        cache.put("generated/livery0", t);
        EXPECT_EQ(cache.get("generated/livery0"), t);
        cache.get("textures/road");
        // One texture was registered and one loaded. Both now belong to the cache, so the test
        // must not destroy t itself.
        EXPECT_EQ(renderer_.textureCount(), before + 2);
    }
    EXPECT_EQ(renderer_.textureCount(), before);
}

TEST(TextureHandles, DestroyedHandlesReadAsStaleNotAsANewTexture) {
    NullRenderer r;
    Image img(2, 2, {1, 2, 3, 4});
    const TextureHandle a = r.createTexture(img.view());
    r.destroyTexture(a);
    const TextureHandle b = r.createTexture(img.view());  // reuses the slot
    EXPECT_EQ(a.index, b.index);
    // Both handles carry the same index by now, so validity has to rest on something besides the
    // index, or the old handle would reach the new texture.
    EXPECT_FALSE(r.isTextureValid(a));
    EXPECT_TRUE(r.isTextureValid(b));
    EXPECT_EQ(r.textureSize(a), glm::ivec2(0));
    r.destroyTexture(r.placeholderTexture());
    EXPECT_TRUE(r.isTextureValid(r.placeholderTexture())) << "the placeholder cannot be destroyed";
}

TEST(Images, PngRoundTripKeepsPixelsAndRowOrder) {
    const auto file = std::filesystem::temp_directory_path() / "render_roundtrip.png";
    // Two opposite corners in different colours make a flip in either direction show up, and the
    // half-transparent one shows that alpha survives.
    Image img(3, 2);
    img.set(0, 0, {255, 0, 0, 255});  // top left
    img.set(2, 1, {0, 0, 255, 128});  // bottom right
    ASSERT_TRUE(writePng(file, img.view()));
    std::string error;
    auto back = loadImage(file, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->pixels, img.pixels);
    std::filesystem::remove(file);
    EXPECT_FALSE(loadImage(file, &error));
    EXPECT_NE(error.find("render_roundtrip.png"), std::string::npos);
}

}  // namespace
}  // namespace eng
