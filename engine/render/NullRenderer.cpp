/*
 * Stands in for a drawing renderer by keeping only sizes and counts: a texture is stored as its
 * pixel size and a mesh as its triangle count, in slot pools that give out the handles. Draw calls
 * add to a running tally that beginFrame zeroes and endFrame publishes, so lastFrameStats
 * describes the last finished frame, not the one in progress. endFrame also serves a pending
 * capture.
 */
#include "engine/render/NullRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

NullRenderer::NullRenderer(glm::ivec2 drawableSize) : size_(drawableSize) {
    placeholder_ = textures_.add({64, 64});
}

TextureHandle NullRenderer::createTexture(const ImageView& image, const TextureOptions&) {
    return textures_.add({image.width, image.height});
}

bool NullRenderer::updateTexture(TextureHandle texture, const ImageView& image) {
    glm::ivec2* s = textures_.get(texture);
    if (!s) return false;
    *s = {image.width, image.height};
    return true;
}

void NullRenderer::destroyTexture(TextureHandle texture) {
    // placeholderTexture() keeps giving out this handle, so a request to destroy it is ignored.
    if (texture != placeholder_) textures_.remove(texture);
}

glm::ivec2 NullRenderer::textureSize(TextureHandle texture) const {
    const glm::ivec2* s = textures_.get(texture);
    return s ? *s : glm::ivec2(0);
}

MeshHandle NullRenderer::createMesh(const MeshData& mesh) {
    return meshes_.add(mesh.triangleCount());
}
void NullRenderer::destroyMesh(MeshHandle mesh) {
    meshes_.remove(mesh);
}

void NullRenderer::beginFrame(const FrameParams& params) {
    current_ = {};
    sky_ = params.skyColor;
}

void NullRenderer::drawMesh(MeshHandle mesh, const Material&, const glm::mat4&) {
    ++current_.meshes;
    // A handle the pool does not know still counts as a mesh call but adds no triangles.
    if (const size_t* tris = meshes_.get(mesh)) current_.triangles += static_cast<int>(*tris);
}

void NullRenderer::drawParticles(const ParticleBatch& batch) {
    ++current_.particleBatches;
    current_.particles += static_cast<int>(batch.count);
}

void NullRenderer::drawStretchedQuad(const StretchedQuad&) {
    ++current_.stretchedQuads;
}
void NullRenderer::drawBlobShadow(const BlobShadow&) {
    ++current_.blobShadows;
}
void NullRenderer::drawUiQuad(const UiQuad&) {
    ++current_.uiQuads;
}

void NullRenderer::endFrame() {
    last_ = current_;
    ++frames_;
    if (captureFile_.empty()) return;
    // Clamping comes first so that a colour outside 0..1 cannot wrap in the 8-bit cast; 0.5
    // becomes 127.5 and rounds to 128.
    auto byte = [](float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    Image img(size_.x, size_.y, {byte(sky_.r), byte(sky_.g), byte(sky_.b), 255});
    std::string error;
    const bool written = writePng(captureFile_, img.view(), &error);
    if (written)
        logInfo("screen capture (headless, sky only) written to {}", captureFile_.string());
    else
        logError("screen capture failed: {}", error);
    reportCapture(captureFile_, written);
    // Cleared after a failed write too, so each request is tried once rather than every frame.
    captureFile_.clear();
}

}  // namespace eng
