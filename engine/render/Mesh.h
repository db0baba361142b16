#pragma once
// Mesh data on the CPU, the primitive shapes the game models cars, trees and houses from, and a registry
// of meshes by name.
//
// Conventions (world space: +X right, +Y up, +Z forward, left-handed):
// - Front faces: for a triangle (a, b, c), cross(b - a, c - a) points along the outward normal. The GL
//   renderer flips Z to reach OpenGL's right-handed space and sets its front-face winding to match.
// - UV (0, 0) is the bottom-left of the image, (1, 1) the top-right.
// - Sizes follow the usual engine primitives: box 1 x 1 x 1, sphere diameter 1, cylinder diameter 1 and
//   height 2 (axis Y), plane 10 x 10 in XZ facing +Y, quad 1 x 1 in XY facing -Z (seen by a camera
//   looking along +Z), cone diameter 1 and height 1 (axis Y, base at y = -0.5), wedge 1 x 1 x 1 (a
//   ramp rising toward -Z: full height at the back, an edge at the front bottom). All centred on the origin.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/RenderHandles.h"

namespace eng {

class Renderer;

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit length
    glm::vec2 uv{0.0f};
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangle list

    Bounds bounds() const;
    size_t triangleCount() const { return indices.size() / 3; }
    // Appends another mesh (for building one mesh from several parts).
    void append(const MeshData& other);
};

namespace primitives {
MeshData box(glm::vec3 size = {1.0f, 1.0f, 1.0f});
MeshData plane(float size = 10.0f, int segments = 1);
MeshData quad();
MeshData sphere(int rings = 12, int segments = 24);
MeshData cylinder(int segments = 24);
MeshData cone(int segments = 24);
MeshData wedge();
}  // namespace primitives

// Meshes by name ("box", "cylinder", ...). Owns the GPU meshes it created and frees them on destruction.
class MeshLibrary {
public:
    explicit MeshLibrary(Renderer& renderer);
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    // Registers "box", "plane", "quad", "sphere", "cylinder", "cone" and "wedge".
    void addPrimitives();
    // Uploads and registers a mesh; a mesh already registered under the name is replaced.
    MeshHandle add(std::string_view name, MeshData data);
    MeshHandle find(std::string_view name) const;  // empty handle when unknown
    const Bounds* bounds(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    struct Entry {
        MeshHandle handle;
        Bounds bounds;
    };
    Renderer& renderer_;
    std::map<std::string, Entry, std::less<>> meshes_;
    std::vector<MeshHandle> lowDetail_;  // drawn in place of the primitives far away; not found by name
};

}  // namespace eng
