#pragma once
// Materials: how a mesh is shaded. Colours are sRGB in 0..1 (the renderer lights in linear space).
//
// Shared materials live in a MaterialLibrary by name. An object that changes its material gets its own
// copy first (MaterialInstance::edit), so other objects using the shared material are not affected.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/RenderHandles.h"

namespace eng {

enum class BlendMode : uint8_t {
    Opaque,       // depth-written, drawn first, sorted by state
    Transparent,  // alpha blend by colour.a * texture alpha, drawn after opaque, back to front
    Additive,     // adds light (glows, light cones), drawn with the transparent ones
};

struct Material {
    std::string name;
    glm::vec4 color{1.0f};          // tint, multiplies the texture; alpha used when blended
    TextureHandle mainTexture;      // empty: plain colour
    glm::vec2 textureOffset{0.0f};  // in UV units, added after scaling (scroll it to move a road)
    glm::vec2 textureScale{1.0f};   // tiling: repeats per mesh UV unit
    glm::vec3 emissive{0.0f};       // light the surface gives off itself, added after lighting (lamps)
    float specular = 0.15f;         // strength of the highlight, 0 = matte
    float shininess = 32.0f;        // highlight exponent; larger = smaller, sharper highlight
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;        // colour * texture + emissive, no lights (fog still applies)
    bool doubleSided = false;  // no back-face culling; back faces are lit from their side
    bool fog = true;           // false for things that should stay clear in fog (sky objects)
    // A lamp's halo or pool of light: grows and brightens with the scene's glow (bright at night, faint by
    // day; FrameParams::glowScale, glowStrength), about the middle of each part it is drawn on.
    bool glow = false;
    bool glowGrows = true;  // false: a glow that only brightens (light washed over a surface)
    float wet = 0.0f;       // 0..1: how much the surface shines when the scene is wet (roads)

    bool blended() const { return blend != BlendMode::Opaque; }
};

// Named shared materials. Pointers stay valid until the material is removed or the library destroyed.
class MaterialLibrary {
public:
    // Adds or replaces the material with `material.name`. Returns the stored material.
    Material& add(Material material);
    const Material* find(std::string_view name) const;  // nullptr when unknown
    Material* findMutable(std::string_view name);       // edits reach every non-instanced user
    bool remove(std::string_view name);
    size_t size() const { return materials_.size(); }

private:
    std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
};

// What a mesh renderer holds: a shared material, or its own instance once it changed something.
class MaterialInstance {
public:
    MaterialInstance() = default;
    explicit MaterialInstance(const Material* shared) : shared_(shared) {}
    MaterialInstance(const MaterialInstance& o);
    MaterialInstance& operator=(const MaterialInstance& o);
    MaterialInstance(MaterialInstance&&) noexcept = default;
    MaterialInstance& operator=(MaterialInstance&&) noexcept = default;

    // The material to draw with: the instance if one was made, else the shared one, else a white default.
    const Material& get() const;
    // The per-object copy, made from the shared material on first call (named "<shared> (Instance)").
    Material& edit();
    bool instanced() const { return instance_ != nullptr; }
    const Material* shared() const { return shared_; }
    // Points at another shared material and drops the instance.
    void setShared(const Material* shared);

private:
    const Material* shared_ = nullptr;
    std::unique_ptr<Material> instance_;
};

}  // namespace eng
