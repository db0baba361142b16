/*
 * Connects the drawing components' data types to scene data. The registration blocks pair a field
 * name with a struct member, engEnumNames supplies the words for the enumerations, and the
 * TextureRef codec turns a JSON string into a path and reports a bad one while the scene loads. No
 * handle is made here: the path is kept, and GraphicsSystem::texture resolves it later.
 */
#include "engine/graphics/GraphicsTypes.h"

#include "engine/scene/Assets.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

// The static vector is built on the first call and lives until the program ends, so the returned
// span stays valid; a local one would dangle.
std::span<const std::string_view> engEnumNames(BlendMode) {
    static const std::vector<std::string_view> names = splitEnumNames("Opaque, Transparent, Additive");
    return names;
}
std::span<const std::string_view> engEnumNames(EmitterShape) {
    static const std::vector<std::string_view> names = splitEnumNames("Point, Box, Sphere");
    return names;
}
std::span<const std::string_view> engEnumNames(SimulationSpace) {
    static const std::vector<std::string_view> names = splitEnumNames("World, Local");
    return names;
}

void FieldCodec<TextureRef>::load(TextureRef& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) {
        out = TextureRef{};
        return;
    }
    if (!v.is_string()) ctx.fail(std::string("expected a texture path, got ") + jsonKindName(v));
    std::string path = v.get<std::string>();
    // An empty path means no texture and "@name" exists only at run time, so neither is looked up.
    // Other paths may leave the ending out: "road/asphalt" is accepted when road/asphalt.png is
    // there.
    if (!path.empty() && path[0] != '@' && !Assets::find(path, {"", ".png", ".jpg"}))
        ctx.fail("no texture \"" + path + "\" under the assets");
    // Assigning a new ref also clears a handle and resolved flag left from an earlier load.
    out = TextureRef{path};
}

// A new member needs a line here to be loaded and one in MeshRenderer::awake to reach the drawn
// material.
ENG_STRUCT(MaterialDesc) {
    t.field("name", &MaterialDesc::name);
    t.field("color", &MaterialDesc::color);
    t.field("texture", &MaterialDesc::texture);
    t.field("textureOffset", &MaterialDesc::textureOffset);
    t.field("textureScale", &MaterialDesc::textureScale);
    t.field("emissive", &MaterialDesc::emissive);
    t.field("specular", &MaterialDesc::specular);
    t.field("shininess", &MaterialDesc::shininess);
    t.field("blend", &MaterialDesc::blend);
    t.field("unlit", &MaterialDesc::unlit);
    t.field("doubleSided", &MaterialDesc::doubleSided);
    t.field("fog", &MaterialDesc::fog);
    t.field("glow", &MaterialDesc::glow);
    t.field("glowGrows", &MaterialDesc::glowGrows);
    t.field("wet", &MaterialDesc::wet);
}

ENG_STRUCT(MeshPart) {
    t.field("mesh", &MeshPart::mesh);
    t.field("position", &MeshPart::position);
    t.field("rotation", &MeshPart::rotation);
    t.field("scale", &MeshPart::scale);
    t.field("material", &MeshPart::material);
}

ENG_STRUCT(ParticleSettings) {
    t.field("maxParticles", &ParticleSettings::maxParticles);
    t.field("emissionRate", &ParticleSettings::emissionRate);
    t.field("lifetimeMin", &ParticleSettings::lifetimeMin);
    t.field("lifetimeMax", &ParticleSettings::lifetimeMax);
    t.field("velocityMin", &ParticleSettings::velocityMin);
    t.field("velocityMax", &ParticleSettings::velocityMax);
    t.field("radialSpeedMin", &ParticleSettings::radialSpeedMin);
    t.field("radialSpeedMax", &ParticleSettings::radialSpeedMax);
    t.field("gravity", &ParticleSettings::gravity);
    t.field("drag", &ParticleSettings::drag);
    t.field("sizeStart", &ParticleSettings::sizeStart);
    t.field("sizeEnd", &ParticleSettings::sizeEnd);
    t.field("colorStart", &ParticleSettings::colorStart);
    t.field("colorEnd", &ParticleSettings::colorEnd);
    t.field("shape", &ParticleSettings::shape);
    t.field("shapeSize", &ParticleSettings::shapeSize);
    t.field("space", &ParticleSettings::space);
    t.field("stretch", &ParticleSettings::stretch);
    t.field("blend", &ParticleSettings::blend);
}

}  // namespace eng
