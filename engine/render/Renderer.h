#pragma once
// The rendering interface the scene and the UI submit to, once per frame:
//
//   beginFrame(params)            camera, sky, fog, ambient, sun and up to 8 point/spot lights
//   drawMesh / drawParticles /    the world, in any order; the renderer sorts: opaque meshes by state,
//   drawStretchedQuad /           then ground decals (skid marks, blob shadows), then blended meshes
//   drawBlobShadow                and particles back to front
//   drawUiQuad                    the 2D pass on top, in depth order
//   endFrame()                    draws everything, then takes a requested screen capture
//
// Colours are sRGB in 0..1. World space: +X right, +Y up, +Z forward, left-handed; the camera looks
// along its local +Z. Submissions are copied, so the caller's data need only live until the call returns.
#include <array>
#include <cstdint>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Particles.h"
#include "engine/render/RenderHandles.h"

namespace eng {

constexpr int kMaxLights = 8;
constexpr float kUiRootHeight = 768.0f;  // UI units from the bottom to the top of the screen

struct CameraParams {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // identity looks along +Z with +Y up
    float fieldOfView = 60.0f;                   // vertical, degrees
    float nearPlane = 0.3f;                      // world units
    float farPlane = 1000.0f;                    // world units
    glm::vec2 viewShift{0.0f};  // the picture moved on screen, in halves of its width and height (a shake)
};

struct DirectionalLight {
    glm::vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels (need not be unit length)
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
};

enum class LightType : uint8_t { Point, Spot };

struct PointLight {
    LightType type = LightType::Point;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // spot: where the cone points
    float range = 10.0f;                    // world units; no light past it
    float spotAngle = 30.0f;                // spot: full cone angle, degrees
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    bool enabled = true;
};

struct FrameParams {
    CameraParams camera;
    glm::vec3 skyColor{0.5f, 0.7f, 0.9f};  // the clear colour
    bool fog = true;
    glm::vec3 fogColor{0.6f, 0.7f, 0.8f};
    float fogStart = 50.0f;  // linear distance fog: none before, world units
    float fogEnd = 300.0f;   // ... fully fog colour past it
    glm::vec3 ambientColor{0.35f, 0.38f, 0.45f};
    DirectionalLight sun;
    std::array<PointLight, kMaxLights> lights{};
    int lightCount = 0;  // how many entries of `lights` are used
    // Lamps' halos (materials marked `glow`): their size and brightness over the materials' own. Night
    // scenes raise both; day scenes lower the brightness.
    float glowScale = 1.0f;
    float glowStrength = 1.0f;
    // 0..1: how wet the ground is. Surfaces with a `wet` share darken and mirror the horizon's colour (the
    // fog colour) at grazing angles, and catch the lamps' highlights more sharply.
    float wetness = 0.0f;

    // Appends a light while there is room; returns false when all 8 are taken.
    bool addLight(const PointLight& light) {
        if (lightCount >= kMaxLights) return false;
        lights[lightCount++] = light;
        return true;
    }
};

// A textured strip on a surface from `from` to `to` (skid marks, trails), drawn blended over the ground.
struct StretchedQuad {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f, 0.0f, 1.0f};
    float width = 0.2f;                  // world units, across the strip
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // the surface the strip lies on
    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.6f};
    TextureHandle texture;  // empty: plain colour
    float uvFrom = 0.0f;    // texture V at `from` and at `to` (repeat along long marks)
    float uvTo = 1.0f;
};

// A soft dark ellipse on the ground under an object.
struct BlobShadow {
    glm::vec3 center{0.0f};      // on the ground
    glm::vec2 size{1.0f, 2.0f};  // full width (X) and length (Z) before turning, world units
    float yaw = 0.0f;            // turn about +Y, degrees
    float opacity = 0.6f;        // darkness at the centre, 0..1
};

// A 2D quad in UI units: the screen is kUiRootHeight units high, origin at its centre, +Y up.
struct UiQuad {
    glm::vec2 center{0.0f};
    glm::vec2 size{100.0f};
    glm::vec4 color{1.0f};                     // multiplies the texture; alpha is the widget's alpha
    TextureHandle texture;                     // empty: plain colour
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1 (v = 0 at the bottom of the image)
    // Nine-slice insets in texture pixels (left, bottom, right, top); all 0 draws a plain stretched quad.
    glm::vec4 border{0.0f};
    float borderScale = 1.0f;  // UI units per texture pixel of the border
    float rotation = 0.0f;     // degrees, counter-clockwise about the centre
    int depth = 0;             // larger draws on top; equal depths keep submission order
    glm::vec4 clip{0.0f};      // min x, min y, max x, max y in UI units; empty = no clip
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshes = 0;        // drawMesh calls
    int meshesCulled = 0;  // of those, outside the view
    int particles = 0;
    int particleBatches = 0;
    int stretchedQuads = 0;
    int blobShadows = 0;
    int uiQuads = 0;
};

struct TextureOptions {
    bool repeat = true;   // wrap (tiling) or clamp to the edge
    bool mipmaps = true;  // trilinear minification; off for UI and text
    bool smooth = true;   // linear filtering, else nearest
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Resources. Handles stay valid until destroyed; a stale handle draws as the placeholder.
    virtual TextureHandle createTexture(const ImageView& image, const TextureOptions& options = {}) = 0;
    virtual bool updateTexture(TextureHandle texture, const ImageView& image) = 0;  // size may change
    virtual void destroyTexture(TextureHandle texture) = 0;
    virtual glm::ivec2 textureSize(TextureHandle texture) const = 0;  // {0, 0} when stale
    virtual bool isTextureValid(TextureHandle texture) const = 0;
    virtual TextureHandle placeholderTexture() const = 0;  // magenta checker for missing textures
    virtual MeshHandle createMesh(const MeshData& mesh) = 0;
    virtual void destroyMesh(MeshHandle mesh) = 0;
    // Far away, where `mesh` covers less than `belowPixels` of radius on screen, `coarse` (the same shape
    // with fewer triangles) is drawn in its place; `coarse` may have a coarser stand-in of its own, at a
    // smaller size. A renderer that draws nothing may ignore it.
    virtual void setLowDetail(MeshHandle mesh, MeshHandle coarse, float belowPixels) {
        (void)mesh, (void)coarse, (void)belowPixels;
    }

    // The frame.
    virtual void beginFrame(const FrameParams& params) = 0;
    virtual void drawMesh(MeshHandle mesh, const Material& material, const glm::mat4& world) = 0;
    virtual void drawParticles(const ParticleBatch& batch) = 0;
    virtual void drawStretchedQuad(const StretchedQuad& quad) = 0;
    virtual void drawBlobShadow(const BlobShadow& shadow) = 0;
    virtual void drawUiQuad(const UiQuad& quad) = 0;
    virtual void endFrame() = 0;

    // Writes the next finished frame (drawable size) to a PNG at the end of that frame.
    virtual void requestCapture(const std::filesystem::path& file) = 0;
    // What became of the captures taken so far: how many were attempted, and the last one's file and
    // whether it reached the disk (a caller that logs or shows the file checks this first).
    struct CaptureReport {
        uint64_t count = 0;
        std::filesystem::path file;
        bool written = false;
    };
    const CaptureReport& lastCapture() const { return lastCapture_; }
    virtual const FrameStats& lastFrameStats() const = 0;
    virtual glm::ivec2 drawableSize() const = 0;  // pixels
    // The picture the game draws: the drawable, less the bars of a letterboxed window. Pixels.
    virtual glm::ivec2 viewSize() const { return drawableSize(); }

    // The UI root in UI units: {768 * aspect, 768}.
    glm::vec2 uiSize() const;
    // Pixels per UI unit: render text at (UI size * this) pixels for crisp labels.
    float uiScale() const;

protected:
    void reportCapture(const std::filesystem::path& file, bool written) {
        ++lastCapture_.count;
        lastCapture_.file = file;
        lastCapture_.written = written;
    }

private:
    CaptureReport lastCapture_;
};

// A camera's field of view is vertical on screens this wide (width / height) and wider. On narrower ones
// it opens up so that the view keeps this width: a 4:3 screen sees the road a 16:9 phone sees, with
// more above and below, rather than losing its sides.
constexpr float kFieldOfViewAspect = 16.0f / 9.0f;
// The vertical field of view, degrees, that a camera of `fieldOfView` shows on a screen of `aspect`.
float verticalFieldOfView(float fieldOfView, float aspect);

// Camera matrices in OpenGL's convention (right-handed eye space looking down -Z, clip z in -1..1).
glm::mat4 viewMatrix(const CameraParams& camera);
glm::mat4 projectionMatrix(const CameraParams& camera, float aspect);
// Where a world point lands in UI units (for name tags over cars); z < 0 when behind the camera.
glm::vec3 worldToUi(const CameraParams& camera, glm::vec2 uiSize, const glm::vec3& world);

}  // namespace eng
