#pragma once
// The headless renderer: accepts every call, draws nothing, counts what was submitted. Textures and
// meshes get real handles (and texture sizes), so code that creates and queries them runs unchanged.
#include "engine/render/Renderer.h"

namespace eng {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(glm::ivec2 drawableSize = {1280, 720});

    TextureHandle createTexture(const ImageView& image, const TextureOptions& options = {}) override;
    bool updateTexture(TextureHandle texture, const ImageView& image) override;
    void destroyTexture(TextureHandle texture) override;
    glm::ivec2 textureSize(TextureHandle texture) const override;
    bool isTextureValid(TextureHandle texture) const override { return textures_.get(texture) != nullptr; }
    TextureHandle placeholderTexture() const override { return placeholder_; }
    MeshHandle createMesh(const MeshData& mesh) override;
    void destroyMesh(MeshHandle mesh) override;

    void beginFrame(const FrameParams& params) override;
    void drawMesh(MeshHandle mesh, const Material& material, const glm::mat4& world) override;
    void drawParticles(const ParticleBatch& batch) override;
    void drawStretchedQuad(const StretchedQuad& quad) override;
    void drawBlobShadow(const BlobShadow& shadow) override;
    void drawUiQuad(const UiQuad& quad) override;
    void endFrame() override;

    // Headless there are no pixels: a capture writes a PNG of the sky colour at the nominal size.
    void requestCapture(const std::filesystem::path& file) override { captureFile_ = file; }
    const FrameStats& lastFrameStats() const override { return last_; }
    glm::ivec2 drawableSize() const override { return size_; }
    void setDrawableSize(glm::ivec2 size) { size_ = size; }

    int framesDrawn() const { return frames_; }
    size_t textureCount() const { return textures_.size(); }
    size_t meshCount() const { return meshes_.size(); }

private:
    glm::ivec2 size_;
    SlotPool<glm::ivec2, TextureHandle> textures_;
    SlotPool<size_t, MeshHandle> meshes_;  // triangle counts
    TextureHandle placeholder_;
    FrameStats current_, last_;
    glm::vec3 sky_{0.0f};
    std::filesystem::path captureFile_;
    int frames_ = 0;
};

}  // namespace eng
