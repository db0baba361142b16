#pragma once
// A ring of textured strips on the ground (skid marks): the game adds segments, the oldest are reused
// once `capacity` is reached, and each fades out over `fadeSeconds` of game time.
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace eng {

class StripRenderer : public Component {
public:
    int capacity = 256;
    glm::vec4 color{0.05f, 0.05f, 0.05f, 0.7f};
    TextureRef texture;
    float fadeSeconds = 6;  // game seconds from full to gone; 0 keeps them

    void addSegment(const glm::vec3& from, const glm::vec3& to, float width);
    void clear();
    int segmentCount() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void draw(class GraphicsSystem& graphics);

private:
    struct Segment {
        glm::vec3 from, to;
        float width = 0;
        double born = -1;  // game seconds; < 0 means free
    };
    std::vector<Segment> segments_;
    size_t next_ = 0;
};

}  // namespace eng
