#pragma once
// Pictures from local files (PNG or JPEG) as textures, without stalling a frame: the file is read and
// decoded on a worker thread, and the texture is made on the game thread when the main-thread queue is
// drained (the renderer is only ever used there). A link at the picture's name is not followed.
//
//   auto load = pictures.load(cacheFolder / "harbor.png");
//   co_await eng::waitUntil([load] { return load->done(); });
//   if (load->result().texture) sprite->setTexture(load->result().texture);
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/net/WorkerThreads.h"
#include "engine/render/Renderer.h"

namespace eng {

class MainThreadQueue;

struct Picture {
    TextureHandle texture;    // empty when the file could not be read or is not a picture
    glm::ivec2 size{0};       // pixels
    size_t bytes = 0;         // bytes read from the file (0 when it could not be read)
    bool readFailed = false;  // the file could not be read at all (missing, a link, too large)
    std::string error;        // why there is no texture
};

class PictureLoad {
public:
    bool done() const { return done_; }
    const Picture& result() const { return result_; }

private:
    friend class PictureLoader;
    bool done_ = false;
    Picture result_;
};

class PictureLoader {
public:
    // `renderer` may be null: every load then ends without a texture. The loader keeps the textures it
    // made and destroys them with itself (call releaseTextures() first if the renderer goes earlier).
    PictureLoader(Renderer* renderer, MainThreadQueue& mainThread, size_t maxFileBytes = 8u << 20);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Edges clamp and no mipmaps by default: pictures are shown whole on the UI.
    std::shared_ptr<PictureLoad> load(std::filesystem::path file,
                                      TextureOptions options = {
                                          .repeat = false, .mipmaps = false, .smooth = true});
    // Stops the worker; loads not yet decoded end without a texture.
    void shutdown();
    // Destroys the textures made so far (before the renderer goes away).
    void releaseTextures();
    size_t texturesMade() const { return shared_->made.size(); }

private:
    // What the game-thread half of a load needs; shared, so a load finishing after the loader is gone
    // (or after its textures were released) finds it and makes no texture.
    struct Shared {
        Renderer* renderer = nullptr;
        std::vector<TextureHandle> made;
        std::atomic<bool> stopping{false};
    };

    MainThreadQueue& mainThread_;
    size_t maxFileBytes_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    WorkerThreads worker_;  // last: stopped first
};

}  // namespace eng
