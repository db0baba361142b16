/*
 * Tests loading picture files in the background and turning them into textures. load() returns at
 * once and the file work goes on elsewhere, leaving its last step in a main-thread queue; draining
 * that queue makes the texture and marks the load done. The tests therefore stand in for the frame
 * loop and must drain, or a load stays unfinished. Failures arrive in the same result, with an
 * error text and a flag that tells files that could not be read from contents that were refused.
 */
#include "engine/render/PictureLoader.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <thread>

#include "engine/net/MainThreadQueue.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderer.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using testing_support::TempFolder;

class PictureLoaderTest : public ::testing::Test {
protected:
    // Drains the queue as the frame would, until the load is done.
    eng::Picture wait(const std::shared_ptr<eng::PictureLoad>& load) {
        // The deadline turns a load that never completes into a failed expectation instead of a
        // hang.
        for (auto end = std::chrono::steady_clock::now() + 10s;
             !load->done() && std::chrono::steady_clock::now() < end;) {
            mainThread.drain();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(load->done());
        return load->result();
    }

    TempFolder folder{"pictures"};
    eng::NullRenderer renderer;
    eng::MainThreadQueue mainThread;
    // Members are destroyed in reverse order, so the loader must stay last: it goes away while the
    // queue and renderer it was given still exist.
    eng::PictureLoader pictures{&renderer, mainThread, 64 * 1024};
};

TEST_F(PictureLoaderTest, PngAndJpegFilesBecomeTexturesOfTheirSize) {
    eng::Image image(12, 6, {200, 40, 40, 255});
    ASSERT_TRUE(eng::writePng(folder / "a.png", image.view()));
    ASSERT_TRUE(stbi_write_jpg((folder / "b.jpg").c_str(), 12, 6, 4, image.pixels.data(), 90));
    for (const char* name : {"a.png", "b.jpg"}) {
        const eng::Picture p = wait(pictures.load(folder / name));
        ASSERT_TRUE(p.texture) << name << ": " << p.error;
        EXPECT_EQ(p.size, glm::ivec2(12, 6)) << name;
        // This is the size of the encoded file, not the 12 * 6 * 4 = 288 bytes of decoded pixels.
        EXPECT_EQ(p.bytes, std::filesystem::file_size(folder / name)) << name;
        EXPECT_EQ(renderer.textureSize(p.texture), glm::ivec2(12, 6)) << name;
    }
    EXPECT_EQ(pictures.texturesMade(), 2u);
}

TEST_F(PictureLoaderTest, TheTextureIsMadeOnTheGameThreadOnlyWhenTheQueueIsDrained) {
    ASSERT_TRUE(eng::writePng(folder / "a.png", eng::Image(4, 4, {1, 2, 3, 255}).view()));
    auto load = pictures.load(folder / "a.png");
    // Waits without draining until the background work has queued its last step, so the checks
    // that follow see a load that is queued but not done.
    for (auto end = std::chrono::steady_clock::now() + 5s;
         mainThread.pending() == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(load->done());
    EXPECT_EQ(pictures.texturesMade(), 0u);
    mainThread.drain();
    EXPECT_TRUE(load->done());
    EXPECT_TRUE(load->result().texture);
}

TEST_F(PictureLoaderTest, FilesThatAreNoPictureOrNotPlainFilesGiveNoTexture) {
    TempFolder::write(folder / "text.png", "<html>not found</html>");
    // One KiB over the 64 KiB limit given to the loader, so the read itself is refused.
    TempFolder::write(folder / "big.png", std::string(65 * 1024, 'x'));
    ASSERT_TRUE(eng::writePng(folder / "real.png", eng::Image(4, 4, {1, 2, 3, 255}).view()));
    // The target is a valid picture, so only the link can be the reason for refusing it.
    std::filesystem::create_symlink(folder / "real.png", folder / "link.png");
    // A small file whose header claims 8000 x 8000 pixels (256 MB once decoded).
    std::string bomb = TempFolder::read(folder / "real.png");
    // Bytes 16 to 23 of a PNG hold the width and height, highest byte first, and 0x1F40 is 8000.
    bomb[16] = 0, bomb[17] = 0, bomb[18] = 0x1F, bomb[19] = 0x40;
    bomb[20] = 0, bomb[21] = 0, bomb[22] = 0x1F, bomb[23] = 0x40;
    TempFolder::write(folder / "bomb.png", bomb);
    struct Case {
        const char* name;
        bool readFailed;
        const char* says;
    };
    for (const Case& c : {Case{"text.png", false, "not a picture"}, Case{"big.png", true, "more than"},
                          Case{"link.png", true, "symbolic link"}, Case{"missing.png", true, "cannot open"},
                          Case{"bomb.png", false, "pixels"}}) {
        const eng::Picture p = wait(pictures.load(folder / c.name));
        EXPECT_FALSE(p.texture) << c.name;
        EXPECT_EQ(p.readFailed, c.readFailed) << c.name;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.name << ": " << p.error;
    }
    EXPECT_EQ(pictures.texturesMade(), 0u);
}

}  // namespace
