/*
 * Turns picture files into textures in two halves. The worker job reads, checks and decodes, then
 * calls finish, which posts the second half to the main-thread queue; that makes the texture and
 * fills in the PictureLoad the caller holds. Failures in the job and a refused post go through
 * finish as well, so callers learn of them in the same way. Both halves share state through a
 * shared pointer instead of the loader itself.
 */
#include "engine/render/PictureLoader.h"

#include <span>

#include "engine/net/MainThreadQueue.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Image.h"

#include <fmt/format.h>

namespace eng {

namespace {
constexpr int MAX_SIDE = 4096;  // pixels
}  // namespace

PictureLoader::PictureLoader(Renderer* renderer, MainThreadQueue& mainThread, size_t maxFileBytes)
    : mainThread_(mainThread), maxFileBytes_(maxFileBytes), worker_("pictures", 1, 64) {
    shared_->renderer = renderer;
}

PictureLoader::~PictureLoader() {
    shutdown();
    releaseTextures();
}

void PictureLoader::shutdown() {
    // Set before stopping the worker, so a job that starts in the meantime takes the early exit
    // instead of reading and decoding.
    shared_->stopping = true;
    worker_.stop();
}

void PictureLoader::releaseTextures() {
    if (shared_->renderer)
        for (TextureHandle t : shared_->made) shared_->renderer->destroyTexture(t);
    shared_->made.clear();
    // Queued second halves look at this pointer and make no texture once it is null. It also makes
    // a repeated call harmless, such as the destructor's after an explicit one.
    shared_->renderer = nullptr;
}

std::shared_ptr<PictureLoad> PictureLoader::load(std::filesystem::path file, TextureOptions options) {
    auto load = std::make_shared<PictureLoad>();
    // The callback holds the queue's address rather than the loader's, so the queue must outlive
    // the worker's jobs.
    MainThreadQueue* queue = &mainThread_;
    auto finish = [queue, load, shared = shared_, options](Picture picture,
                                                           std::optional<Image> image) mutable {
        queue->post(
            [load, shared, options, picture = std::move(picture), image = std::move(image)]() mutable {
                if (image) {
                    if (shared->renderer) {
                        picture.texture = shared->renderer->createTexture(image->view(), options);
                        picture.size = {image->width, image->height};
                        shared->made.push_back(picture.texture);
                    } else {
                        picture.error = "no renderer to make the texture";
                    }
                }
                load->result_ = std::move(picture);
                // Set after the result is in place. It is a plain bool, so done() belongs on the
                // thread that drains the queue.
                load->done_ = true;
            });
    };
    const size_t cap = maxFileBytes_;
    // finish is copied into the job, not moved, because the refusal branch below still needs it.
    bool queued = worker_.post([file = std::move(file), cap, finish, shared = shared_]() mutable {
        Picture picture;
        if (shared->stopping) {
            picture.readFailed = true;
            picture.error = "the picture loader has shut down";
            finish(std::move(picture), std::nullopt);
            return;
        }
        std::string error;
        std::optional<std::string> bytes = readFileNoFollow(file, cap, &error);
        if (!bytes) {
            picture.readFailed = true;
            picture.error = error;
            finish(std::move(picture), std::nullopt);
            return;
        }
        picture.bytes = bytes->size();
        const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
        // A small file can claim a huge picture: the size is read from the header before any pixel.
        int w = 0, h = 0;
        // A side of exactly 4096 passes, while 5000 x 10 is refused undecoded. If no size can be
        // read, decodeImage gets to report the error. readFailed stays false in both failures,
        // since the bytes were read.
        std::optional<Image> image;
        if (readImageSize(std::span<const uint8_t>(data, bytes->size()), w, h) &&
            (w > MAX_SIDE || h > MAX_SIDE))
            picture.error =
                fmt::format("{}: {} x {} pixels, more than {} a side", file.string(), w, h, MAX_SIDE);
        else if (!(image = decodeImage(std::span<const uint8_t>(data, bytes->size()), &error)))
            picture.error = file.string() + ": not a picture (" + error + ")";
        finish(std::move(picture), std::move(image));
    });
    if (!queued) {
        Picture picture;
        picture.readFailed = true;
        picture.error = "too many pictures waiting to load";
        finish(std::move(picture), std::nullopt);
    }
    return load;
}

}  // namespace eng
