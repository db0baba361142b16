#pragma once
// The OpenGL ES 3.0 renderer. Needs a Window whose context is current on this thread.
//
// Per frame it records what was submitted, then in endFrame: draws opaque meshes grouped by
// (state, texture, mesh) as instanced draws; ground decals; blended meshes and particle batches back to
// front; resolves the multisampled scene; draws the UI in depth order; and writes a requested capture.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"

namespace eng {

class Window;

struct GlRendererOptions {
    // Multisampled scene target; 0 draws straight to the window (no anti-aliasing). -1 picks: 4 on a GPU,
    // 0 on a software rasterizer (llvmpipe), where 4x roughly doubles the cost of a frame.
    int msaaSamples = -1;
};

class GlRenderer final : public Renderer {
public:
    // Builds the shaders and buffers. Returns null (and sets *error) when the GL context cannot do it.
    static std::unique_ptr<GlRenderer> create(Window& window, const GlRendererOptions& options = {},
                                              std::string* error = nullptr);
    ~GlRenderer() override;

    TextureHandle createTexture(const ImageView& image, const TextureOptions& options = {}) override;
    bool updateTexture(TextureHandle texture, const ImageView& image) override;
    void destroyTexture(TextureHandle texture) override;
    glm::ivec2 textureSize(TextureHandle texture) const override;
    bool isTextureValid(TextureHandle texture) const override;
    TextureHandle placeholderTexture() const override;
    MeshHandle createMesh(const MeshData& mesh) override;
    void destroyMesh(MeshHandle mesh) override;
    void setLowDetail(MeshHandle mesh, MeshHandle coarse, float belowPixels) override;

    void beginFrame(const FrameParams& params) override;
    void drawMesh(MeshHandle mesh, const Material& material, const glm::mat4& world) override;
    void drawParticles(const ParticleBatch& batch) override;
    void drawStretchedQuad(const StretchedQuad& quad) override;
    void drawBlobShadow(const BlobShadow& shadow) override;
    void drawUiQuad(const UiQuad& quad) override;
    void endFrame() override;

    void requestCapture(const std::filesystem::path& file) override;
    const FrameStats& lastFrameStats() const override;
    glm::ivec2 drawableSize() const override;
    glm::ivec2 viewSize() const override;

    // Drawables narrower than this (width / height) show the game letterboxed (see Viewport.h); 0, the
    // default, draws edge to edge whatever the shape.
    void setNarrowestAspect(float aspect);
    // While set (> 0), the picture has exactly this shape whatever the drawable's (pictureViewport);
    // 0 goes back to the rule above.
    void setPictureAspect(float aspect);
    Viewport viewport() const;  // where the picture goes in the drawable now

    // Reads the finished frame (after endFrame, before the window presents it), top row first.
    bool readPixels(Image& out);
    void setMsaaSamples(int samples);  // clamped to what the driver allows
    int msaaSamples() const;
    std::string driverInfo() const;   // GL version and renderer name
    bool softwareRasterizer() const;  // llvmpipe, softpipe or swrast

    struct Impl;

private:
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
