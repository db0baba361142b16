#pragma once
// Draws primitives with named materials. Either one `mesh` with the first material, or a list of
// `parts` (each a primitive with its own placement and material index), so a car or a house is one
// component. Disabling the component hides it.
#include <string>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/scene/Component.h"

namespace eng {

class MeshRenderer : public Component {
public:
    std::string mesh;  // used when `parts` is empty
    std::vector<MeshPart> parts;
    std::vector<MaterialDesc> materials;

    size_t materialCount() const { return runtime_.size(); }
    const Material& material(size_t i) const { return runtime_[i]; }
    const std::string& materialName(size_t i) const { return runtime_[i].name; }
    // This object's own copy of a material, to change its colour or texture.
    Material& editMaterial(size_t i) { return runtime_[i]; }
    void setMainTexture(size_t i, const TextureRef& texture);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Called by the graphics system when drawing.
    void draw(class GraphicsSystem& graphics);

private:
    struct PartRuntime {
        MeshHandle mesh;
        glm::mat4 local{1.0f};
        int material = 0;
    };
    void resolve(GraphicsSystem& graphics);
    std::vector<Material> runtime_;
    glm::vec3 boundsCenter_{0.0f};      // a sphere round every part, object space
    float boundsRadius_ = -1.0f;        // < 0: no parts
    std::vector<TextureRef> textures_;  // per material, resolved lazily
    std::vector<PartRuntime> partRuntime_;
    bool resolved_ = false;
};

}  // namespace eng
