/*
 * Turns the drawing components that have joined into one frame for the renderer. They sit in one
 * list per type; afterUpdate steps the particles, render gathers look, camera and lights into
 * frame_, derives the culling planes and lets the active components draw, and renderEnd closes the
 * frame. frame_ and frustum_ must be filled before anything draws, and drawing_ must not change
 * between render and renderEnd, which both test it to keep beginFrame and endFrame paired.
 */
#include "engine/graphics/GraphicsSystem.h"

#include <algorithm>

#include "engine/graphics/BlobShadowRenderer.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/StripRenderer.h"

namespace eng {
namespace {
GraphicsSystem* gCurrent = nullptr;
}

GraphicsSystem* GraphicsSystem::current() {
    return gCurrent;
}

GraphicsSystem::GraphicsSystem(Renderer& renderer)
    : renderer_(renderer), meshes_(renderer), textures_(renderer) {
    meshes_.addPrimitives();
    gCurrent = this;
    // Room for a race scene's drawing components, so switching things on mid-race adds without growing.
    cameras_.reserve(8);
    lights_.reserve(64);
    settings_.reserve(4);
    meshRenderers_.reserve(2048);
    emitters_.reserve(256);
    shadows_.reserve(64);
    strips_.reserve(16);
    picks_.reserve(64);
}

// A system built later has already taken over as the current one and must stay so when this one
// goes.
GraphicsSystem::~GraphicsSystem() {
    if (gCurrent == this) gCurrent = nullptr;
}

TextureHandle GraphicsSystem::texture(const TextureRef& ref) {
    if (!ref.resolved) {
        // Marked before the lookup, so a path is tried only once, even when it is empty or finds
        // nothing. A leading '@' is dropped: "@road" asks for "road".
        ref.resolved = true;
        if (!ref.path.empty())
            ref.handle = textures_.get(ref.path[0] == '@' ? std::string_view(ref.path).substr(1) : ref.path);
    }
    return ref.handle;
}

void GraphicsSystem::afterUpdate(World& world) {
    if (!drawing_) return;
    const float dt = world.time().deltaTime;
    for (ParticleEmitter* e : emitters_)
        if (e->isActiveAndEnabled()) e->simulate(dt);
}

void GraphicsSystem::render(World&) {
    if (!drawing_) return;
    // Scene look: the first render settings that are on.
    frame_ = FrameParams{};
    for (RenderSettings* s : settings_) {
        if (!s->isActiveAndEnabled()) continue;
        frame_.skyColor = s->skyColor;
        frame_.ambientColor = s->ambientColor;
        frame_.fog = s->fog;
        frame_.fogColor = s->fogColor;
        frame_.fogStart = s->fogStart;
        frame_.fogEnd = s->fogEnd;
        frame_.glowScale = std::max(s->glowScale, 0.0f);
        frame_.glowStrength = std::max(s->glowStrength, 0.0f);
        frame_.wetness = std::clamp(s->wetness, 0.0f, 1.0f);
        break;
    }
    // The camera tagged "MainCamera" when there is one, else the first that is on.
    Camera* cam = nullptr;
    // A tagged camera replaces an untagged one but not another tagged one: with untagged A, then
    // tagged B and C, B is used.
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        if (!cam || (c->gameObject().compareTag("MainCamera") && !cam->gameObject().compareTag("MainCamera")))
            cam = c;
    }
    if (cam) frame_.camera = cam->params();
    // The sun, then the point and spot lights nearest the camera.
    bool sunSet = false;
    picks_.clear();
    for (Light* l : lights_) {
        if (!l->isActiveAndEnabled()) continue;
        // The first active directional light becomes the sun; further ones are dropped and take no
        // place among the picks.
        if (l->kind == LightKind::Directional) {
            if (!sunSet) {
                frame_.sun.direction = l->transform().forward();
                frame_.sun.color = l->color;
                frame_.sun.intensity = l->intensity;
                sunSet = true;
            }
            continue;
        }
        glm::vec3 d = l->transform().position() - frame_.camera.position;
        picks_.push_back({glm::dot(d, d), l});
    }
    if (!sunSet) frame_.sun.intensity = 0;
    const size_t n = std::min<size_t>(picks_.size(), kMaxLights);
    // Only the nearest n need ordering, and squared distances sort like true ones without a square
    // root.
    std::partial_sort(picks_.begin(), picks_.begin() + static_cast<long>(n), picks_.end(),
                      [](const LightPick& a, const LightPick& b) { return a.distance2 < b.distance2; });
    for (size_t i = 0; i < n; ++i) {
        const Light* l = picks_[i].light;
        PointLight p;
        p.type = l->kind == LightKind::Spot ? LightType::Spot : LightType::Point;
        p.position = l->transform().position();
        p.direction = l->transform().forward();
        p.range = l->range;
        p.spotAngle = l->spotAngle;
        p.color = l->color;
        p.intensity = l->intensity;
        frame_.addLight(p);
    }

    // The view planes (Gribb-Hartmann) for culling whole objects before their parts are submitted.
    const glm::ivec2 px = renderer_.drawableSize();
    // A drawable without area would divide by zero, so 16:9 stands in.
    const float aspect =
        px.x > 0 && px.y > 0 ? static_cast<float>(px.x) / static_cast<float>(px.y) : 16.0f / 9.0f;
    const glm::mat4 t = glm::transpose(projectionMatrix(frame_.camera, aspect) * viewMatrix(frame_.camera));
    // After the transpose t[i] is row i of the clip matrix. A point is inside when its dot product
    // with each plane is not negative: clip x = -0.5 with w = 1 gives 0.5 here and 1.5 for the
    // next plane.
    frustum_[0] = t[3] + t[0];
    frustum_[1] = t[3] - t[0];
    frustum_[2] = t[3] + t[1];
    frustum_[3] = t[3] - t[1];
    frustum_[4] = t[3] + t[2];
    frustum_[5] = t[3] - t[2];
    // Dividing by the normal's length makes that dot product a distance in world units, which can
    // be compared with an object's radius.
    for (glm::vec4& p : frustum_) p /= glm::length(glm::vec3(p));

    renderer_.beginFrame(frame_);
    // The frame has already begun, so renderEnd still has one to end.
    if (worldCovered_) return;
    for (MeshRenderer* m : meshRenderers_)
        if (m->isActiveAndEnabled()) m->draw(*this);
    for (ParticleEmitter* e : emitters_)
        if (e->isActiveAndEnabled()) e->draw(*this);
    for (StripRenderer* s : strips_)
        if (s->isActiveAndEnabled()) s->draw(*this);
    for (BlobShadowRenderer* b : shadows_) {
        if (!b->isActiveAndEnabled()) continue;
        BlobShadow shadow;
        glm::vec3 p = b->transform().position();
        shadow.center = {p.x, b->groundY, p.z};
        glm::vec3 s = b->transform().lossyScale();
        shadow.size = b->size * glm::vec2(s.x, s.z);
        glm::vec3 f = b->transform().forward();
        // Yaw is measured from +Z toward +X: forward (1, 0, 0) gives 90 and (0, 0, 1) gives 0.
        shadow.yaw = glm::degrees(std::atan2(f.x, f.z));
        shadow.opacity = b->opacity;
        renderer_.drawBlobShadow(shadow);
    }
}

void GraphicsSystem::renderEnd(World&) {
    if (drawing_) renderer_.endFrame();
}

}  // namespace eng
