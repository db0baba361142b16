#pragma once
// Draws the world each frame: gathers the scene's camera, render settings, lights, mesh renderers,
// particle emitters, shadows and strips (they register themselves while enabled) and submits them to
// the renderer. Headless runs use the null renderer, so every component behaves the same without a window.
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"

namespace eng {

class Camera;
class Light;
class RenderSettings;
class MeshRenderer;
class ParticleEmitter;
class BlobShadowRenderer;
class StripRenderer;
struct TextureRef;

class GraphicsSystem : public WorldSystem {
public:
    explicit GraphicsSystem(Renderer& renderer);
    ~GraphicsSystem() override;

    // The system components register with; null when none is installed (tests of plain logic).
    static GraphicsSystem* current();

    Renderer& renderer() { return renderer_; }
    MeshLibrary& meshes() { return meshes_; }
    TextureCache& textures() { return textures_; }
    TextureHandle texture(const TextureRef& ref);  // resolves once, then cached in the ref
    const CameraParams& lastCamera() const { return frame_.camera; }
    // Whether a world-space sphere touches this frame's view (valid while drawing).
    bool sphereInView(const glm::vec3& center, float radius) const {
        for (const glm::vec4& p : frustum_)
            if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
        return true;
    }
    // Headless runs show nothing: with drawing off the system neither submits nor steps particles, so a
    // headless race costs only its simulation. Components still register and resolve their resources.
    void setDrawing(bool drawing) { drawing_ = drawing; }
    bool drawing() const { return drawing_; }
    // While an opaque full-screen picture covers the world (a video advert), frames begin with the sky
    // colour and submit no world at all: nobody sees it, and a software renderer has time for the picture.
    void setWorldCovered(bool covered) { worldCovered_ = covered; }
    bool worldCovered() const { return worldCovered_; }

    void afterUpdate(World& world) override;  // particles step on game time
    void render(World& world) override;       // begins the frame and draws the world
    void renderEnd(World& world) override;    // ends the frame after the UI has drawn

    // Registration, from the components' onEnable / onDisable.
    void add(Camera* c) { cameras_.push_back(c); }
    void remove(Camera* c) { std::erase(cameras_, c); }
    void add(Light* l) { lights_.push_back(l); }
    void remove(Light* l) { std::erase(lights_, l); }
    void add(RenderSettings* s) { settings_.push_back(s); }
    void remove(RenderSettings* s) { std::erase(settings_, s); }
    void add(MeshRenderer* m) { meshRenderers_.push_back(m); }
    void remove(MeshRenderer* m) { std::erase(meshRenderers_, m); }
    void add(ParticleEmitter* e) { emitters_.push_back(e); }
    void remove(ParticleEmitter* e) { std::erase(emitters_, e); }
    void add(BlobShadowRenderer* b) { shadows_.push_back(b); }
    void remove(BlobShadowRenderer* b) { std::erase(shadows_, b); }
    void add(StripRenderer* s) { strips_.push_back(s); }
    void remove(StripRenderer* s) { std::erase(strips_, s); }

private:
    Renderer& renderer_;
    MeshLibrary meshes_;
    TextureCache textures_;
    FrameParams frame_;
    glm::vec4 frustum_[6]{};  // this frame's view planes, inward, normalized
    bool drawing_ = true;
    bool worldCovered_ = false;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<ParticleEmitter*> emitters_;
    std::vector<BlobShadowRenderer*> shadows_;
    std::vector<StripRenderer*> strips_;
    struct LightPick {
        float distance2;
        const Light* light;
    };
    std::vector<LightPick> picks_;
};

}  // namespace eng
