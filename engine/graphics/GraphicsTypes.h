#pragma once
// Field types for the drawing components: textures by path, materials and mesh parts as scene data.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Particles.h"
#include "engine/scene/FieldCodec.h"

namespace eng {

// Names for the renderer's enumerations in scene data.
std::span<const std::string_view> engEnumNames(BlendMode);
std::span<const std::string_view> engEnumNames(EmitterShape);
std::span<const std::string_view> engEnumNames(SimulationSpace);

// A texture named by its resource path ("textures/road/asphalt.png"). The file must exist when the scene
// loads; "@name" names a texture the game makes itself and registers under that name at run time.
struct TextureRef {
    std::string path;
    mutable TextureHandle handle;  // resolved on first use
    mutable bool resolved = false;
    explicit operator bool() const { return !path.empty(); }
};

template <>
struct FieldCodec<TextureRef> {
    static void load(TextureRef& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const TextureRef& t) { return t.path; }
};

// A material as scene data; a renderer keeps its own copy of each (so a change stays on that object).
struct MaterialDesc {
    std::string name;
    glm::vec4 color{1.0f};
    TextureRef texture;
    glm::vec2 textureOffset{0.0f};
    glm::vec2 textureScale{1.0f};
    glm::vec3 emissive{0.0f};
    float specular = 0.15f;
    float shininess = 32.0f;
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;
    bool doubleSided = false;
    bool fog = true;
    bool glow = false;  // a lamp's halo (see Material::glow)
    bool glowGrows = true;
    float wet = 0.0f;  // a wet road's sheen (see Material::wet)
};

// One primitive of a mesh renderer, placed in the object's space.
struct MeshPart {
    std::string mesh = "box";  // "box", "cylinder", "sphere", "plane", "quad", "cone", "wedge"
    glm::vec3 position{0.0f};  // world units, object space
    glm::vec3 rotation{0.0f};  // Euler degrees
    glm::vec3 scale{1.0f};
    int material = 0;  // index into the renderer's materials
};

}  // namespace eng
