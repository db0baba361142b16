/*
 * Turns a scene object's mesh or parts into draw calls. awake copies the material descriptions
 * into runtime materials, resolve looks up the meshes and textures and measures one sphere round
 * the parts, and draw tests that sphere against the view before submitting the parts. resolved_
 * links them: awake and setMainTexture clear it, and draw resolves again when it finds it clear.
 * awake has to run before draw, because the materials and the texture list are filled there and
 * share their indices.
 */
#include "engine/graphics/MeshRenderer.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/Log.h"
#include "engine/base/MathUtil.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

ENG_COMPONENT(MeshRenderer) {
    t.field("mesh", &MeshRenderer::mesh);
    t.field("parts", &MeshRenderer::parts);
    t.field("materials", &MeshRenderer::materials);
}

void MeshRenderer::awake() {
    runtime_.clear();
    textures_.clear();
    // At least one material has to exist: parts without a valid index fall back to material 0.
    if (materials.empty()) materials.push_back(MaterialDesc{"default"});
    for (const MaterialDesc& d : materials) {
        Material m;
        m.name = d.name;
        m.color = d.color;
        m.textureOffset = d.textureOffset;
        m.textureScale = d.textureScale;
        m.emissive = d.emissive;
        m.specular = d.specular;
        m.shininess = d.shininess;
        m.blend = d.blend;
        m.unlit = d.unlit;
        m.doubleSided = d.doubleSided;
        m.fog = d.fog;
        m.glow = d.glow;
        m.glowGrows = d.glowGrows;
        m.wet = std::clamp(d.wet, 0.0f, 1.0f);
        runtime_.push_back(m);
        textures_.push_back(d.texture);
    }
    resolved_ = false;
    // Meshes and textures are found now, while the object is made, not at its first drawing (which may
    // come in the middle of a race: an ambulance's warning light).
    if (auto* g = GraphicsSystem::current()) resolve(*g);
}

void MeshRenderer::onEnable() {
    if (auto* g = GraphicsSystem::current()) g->add(this);
}
void MeshRenderer::onDisable() {
    if (auto* g = GraphicsSystem::current()) g->remove(this);
}

void MeshRenderer::setMainTexture(size_t i, const TextureRef& texture) {
    if (i >= textures_.size()) return;
    textures_[i] = texture;
    // The copied ref may already carry a handle, so the flag is cleared to force a lookup of its
    // path.
    textures_[i].resolved = false;
    resolved_ = false;
}

void MeshRenderer::resolve(GraphicsSystem& graphics) {
    resolved_ = true;
    for (size_t i = 0; i < runtime_.size(); ++i) runtime_[i].mainTexture = graphics.texture(textures_[i]);
    partRuntime_.clear();
    // The parts' corners in object space, for one sphere round them all (culling before submission).
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    auto addPart = [&](const std::string& meshName, const glm::mat4& local, int material) {
        MeshHandle h = graphics.meshes().find(meshName);
        const Bounds* b = graphics.meshes().bounds(meshName);
        if (!h) {
            logWarning("\"{}\": no mesh \"{}\"; drawn as a box", gameObject().name(), meshName);
            h = graphics.meshes().find("box");
            b = graphics.meshes().bounds("box");
        }
        // With three materials, index 3 or -1 becomes 0.
        int mat = material >= 0 && static_cast<size_t>(material) < runtime_.size() ? material : 0;
        partRuntime_.push_back({h, local, mat});
        if (!b) return;
        // The bits of c choose the corner: c = 5 takes max.x, min.y and max.z. All eight are
        // transformed because a rotated part's extremes can come from any of them.
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner((c & 1) ? b->max.x : b->min.x, (c & 2) ? b->max.y : b->min.y,
                                   (c & 4) ? b->max.z : b->min.z);
            const glm::vec3 p = glm::vec3(local * glm::vec4(corner, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    };
    if (parts.empty()) {
        if (!mesh.empty()) addPart(mesh, glm::mat4(1.0f), 0);
    } else {
        for (const MeshPart& p : parts) {
            // Matrices apply from the right: a part is scaled, then rotated, then moved, so its
            // position is not affected by its own scale.
            glm::mat4 local =
                glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(eulerToQuat(p.rotation));
            addPart(p.mesh, glm::scale(local, p.scale), p.material);
        }
    }
    // lo stays above hi when no part had bounds; the radius then stays negative and draw skips the
    // view test. Corners (-1,-1,-1) and (3,1,1) give centre (1,0,0) and radius sqrt(24)/2, about
    // 2.45.
    boundsRadius_ = -1.0f;
    if (lo.x <= hi.x) {
        boundsCenter_ = (lo + hi) * 0.5f;
        boundsRadius_ = glm::length(hi - lo) * 0.5f;
    }
}

void MeshRenderer::draw(GraphicsSystem& graphics) {
    if (!resolved_) resolve(graphics);
    // Textures set at run time are resolved on their first frame.
    for (size_t i = 0; i < runtime_.size(); ++i)
        if (!textures_[i].resolved) runtime_[i].mainTexture = graphics.texture(textures_[i]);
    if (partRuntime_.empty()) return;
    const glm::mat4 world = transform().localToWorld();
    // One test for the whole object: parked traffic and road pieces behind the camera submit no parts.
    if (boundsRadius_ >= 0.0f) {
        // The longest matrix column stands for the object's scale: lengths 1, 3 and 2 make a
        // radius of 2 into 6.
        const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                      glm::length(glm::vec3(world[2]))});
        if (!graphics.sphereInView(glm::vec3(world * glm::vec4(boundsCenter_, 1.0f)), boundsRadius_ * scale))
            return;
    }
    for (const PartRuntime& p : partRuntime_)
        graphics.renderer().drawMesh(p.mesh, runtime_[p.material], world * p.local);
}

}  // namespace eng
