/*
 * Builds the basic shapes as vertex and index lists and keeps the meshes made from them by name.
 * Each shape function lays out its vertices with normals and finishes with orientTriangles, which
 * settles the winding. MeshLibrary passes the data to the Renderer, stores the returned handle
 * with the bounds, and destroys its meshes in its destructor, so the Renderer must outlive it.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <initializer_list>
#include <utility>

#include "engine/render/Renderer.h"

namespace eng {

Bounds MeshData::bounds() const {
    if (vertices.empty()) return {};
    // Starts from a real vertex rather than zero, so a mesh away from the origin does not get a
    // box stretched to it.
    Bounds b{vertices[0].position, vertices[0].position};
    for (const Vertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

void MeshData::append(const MeshData& other) {
    // Must be read before the insert: the other mesh's indices count from its own first vertex.
    // With 4 vertices already here, its index 2 becomes 6.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

namespace primitives {
namespace {

// Makes every triangle front-facing along its vertices' normals (see the winding rule in Mesh.h), so
// the shape generators below only need to get positions and normals right.
void orientTriangles(MeshData& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vertex& a = m.vertices[m.indices[t]];
        const Vertex& b = m.vertices[m.indices[t + 1]];
        const Vertex& c = m.vertices[m.indices[t + 2]];
        // The cross product points to the side from which the corner order counts as front. If it
        // opposes the summed normals, swapping two corners turns the triangle round; one without
        // area gives 0 and is left alone.
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(n, a.normal + b.normal + c.normal) < 0.0f) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

// A flat rectangle centred on `c` with normal `n` and up direction `v`; the texture reads upright when the
// face is seen from outside (u runs to the viewer's right).
void addFace(MeshData& m, glm::vec3 c, glm::vec3 n, glm::vec3 v, float halfU, float halfV, int segments = 1) {
    // n and v must be perpendicular unit vectors, or the half sizes would not be true lengths. For
    // n = -Z and v = +Y this gives u = +X.
    const glm::vec3 u = glm::cross(n, v);
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const int cols = segments + 1;
    for (int j = 0; j <= segments; ++j)
        for (int i = 0; i <= segments; ++i) {
            float s = static_cast<float>(i) / segments, t = static_cast<float>(j) / segments;
            glm::vec3 p = c + u * ((s * 2.0f - 1.0f) * halfU) + v * ((t * 2.0f - 1.0f) * halfV);
            m.vertices.push_back({p, n, {s, t}});
        }
    for (int j = 0; j < segments; ++j)
        for (int i = 0; i < segments; ++i) {
            // p0 and p1 are the cell's lower corners, p3 and p2 the ones above them. With 2
            // segments a row has 3 vertices, so cell (1, 1) uses 4, 5, 7 and 8.
            uint32_t p0 = base + j * cols + i, p1 = p0 + 1, p3 = p0 + cols, p2 = p3 + 1;
            m.indices.insert(m.indices.end(), {p0, p2, p1, p0, p3, p2});
        }
}

// A flat disc in the XZ plane at height y facing +Y or -Y.
void addDisc(MeshData& m, float y, float radius, bool up, int segments) {
    const glm::vec3 n{0.0f, up ? 1.0f : -1.0f, 0.0f};
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
    // Runs one step past the last side to repeat the first rim point, so the triangle loop below
    // needs no wrap-around.
    for (int i = 0; i <= segments; ++i) {
        float a = glm::two_pi<float>() * i / segments;
        float x = std::cos(a), z = std::sin(a);
        m.vertices.push_back({{x * radius, y, z * radius}, n, {0.5f + x * 0.5f, 0.5f + z * 0.5f}});
    }
    for (int i = 0; i < segments; ++i)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
}

}  // namespace

MeshData box(glm::vec3 size) {
    MeshData m;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    // Every face gets its own four vertices, 24 in all, because a corner shared between faces
    // could hold only one normal and one texture coordinate.
    addFace(m, {0, 0, -h.z}, -Z, Y, h.x, h.y);  // front (toward a camera looking +Z)
    addFace(m, {0, 0, h.z}, Z, Y, h.x, h.y);
    addFace(m, {h.x, 0, 0}, X, Y, h.z, h.y);
    addFace(m, {-h.x, 0, 0}, -X, Y, h.z, h.y);
    addFace(m, {0, h.y, 0}, Y, Z, h.x, h.z);
    addFace(m, {0, -h.y, 0}, -Y, -Z, h.x, h.z);
    orientTriangles(m);
    return m;
}

MeshData plane(float size, int segments) {
    MeshData m;
    // At least one segment, since addFace divides by the count.
    addFace(m, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, size * 0.5f, size * 0.5f, std::max(segments, 1));
    orientTriangles(m);
    return m;
}

MeshData quad() {
    MeshData m;
    addFace(m, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0.5f, 0.5f);
    orientTriangles(m);
    return m;
}

MeshData sphere(int rings, int segments) {
    rings = std::max(rings, 3);
    segments = std::max(segments, 3);
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        float theta = glm::pi<float>() * r / rings;
        // The first column is repeated at the end with u = 1. Without it the last strip would run
        // back from nearly 1 to 0 and squeeze the whole texture in mirrored.
        for (int s = 0; s <= segments; ++s) {
            float phi = glm::two_pi<float>() * s / segments;
            glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            m.vertices.push_back(
                {n * 0.5f, n, {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings}});
        }
    }
    const int cols = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = r * cols + s, b = a + 1, c = a + cols, d = c + 1;
            // In the first row a and b are both the top pole, and in the last row c and d are both
            // the bottom one, so one triangle of each cell there would have no area. With 4 rings
            // and 8 segments, 48 triangles remain.
            if (r != 0) m.indices.insert(m.indices.end(), {a, b, c});  // the pole rows are fans
            if (r != rings - 1) m.indices.insert(m.indices.end(), {b, d, c});
        }
    orientTriangles(m);
    return m;
}

MeshData cylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    // h is half the height: the cylinder runs from -1 to 1 in y, 2 units tall and 1 across.
    const float r = 0.5f, h = 1.0f;
    for (int i = 0; i <= segments; ++i) {
        float a = glm::two_pi<float>() * i / segments;
        glm::vec3 n{std::cos(a), 0.0f, std::sin(a)};
        float u = static_cast<float>(i) / segments;
        m.vertices.push_back({n * r + glm::vec3(0, -h, 0), n, {u, 0.0f}});
        m.vertices.push_back({n * r + glm::vec3(0, h, 0), n, {u, 1.0f}});
    }
    for (int i = 0; i < segments; ++i) {
        // Each step above added a bottom and a top vertex, so bottoms have even indices and tops
        // odd ones.
        uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
    // The caps bring their own rim vertices, whose normals point along y; sharing the side's would
    // shade the sharp edge as if it were round.
    addDisc(m, h, r, true, segments);
    addDisc(m, -h, r, false, segments);
    orientTriangles(m);
    return m;
}

MeshData cone(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    // Here h is the full height, from y0 = -0.5 to 0.5.
    const float r = 0.5f, h = 1.0f, y0 = -0.5f;
    // Side normals lean up by the slope: (cos a * h, r, sin a * h), normalised.
    for (int i = 0; i <= segments; ++i) {
        float a = glm::two_pi<float>() * i / segments;
        // The tip is stored once per side, with a normal aimed at the middle of that side, because
        // one shared tip could not face all sides.
        float amid = glm::two_pi<float>() * (i + 0.5f) / segments;
        glm::vec3 n = glm::normalize(glm::vec3(std::cos(a) * h, r, std::sin(a) * h));
        glm::vec3 nt = glm::normalize(glm::vec3(std::cos(amid) * h, r, std::sin(amid) * h));
        float u = static_cast<float>(i) / segments;
        m.vertices.push_back({{std::cos(a) * r, y0, std::sin(a) * r}, n, {u, 0.0f}});
        // The last step only closes the seam; its u is already 1, so the half step is clamped to
        // stay within the texture.
        m.vertices.push_back({{0.0f, y0 + h, 0.0f}, nt, {std::min(u + 0.5f / segments, 1.0f), 1.0f}});
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t a = i * 2, tip = a + 1, b = a + 2;
        m.indices.insert(m.indices.end(), {a, tip, b});
    }
    addDisc(m, y0, r, false, segments);
    orientTriangles(m);
    return m;
}

MeshData wedge() {
    MeshData m;
    const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    addFace(m, {0, -0.5f, 0}, -Y, -Z, 0.5f, 0.5f);  // bottom
    addFace(m, {0, 0, -0.5f}, -Z, Y, 0.5f, 0.5f);   // back, full height
    // The slope from the back top edge down to the front bottom edge.
    const glm::vec3 slopeN = glm::normalize(glm::vec3(0, 1, 1));
    const glm::vec3 slopeUp = glm::normalize(glm::vec3(0, 1, -1));
    // The slope spans 1 unit in y and 1 in z, so it is sqrt(2) long, and its middle lies at the
    // origin.
    addFace(m, {0, 0, 0}, slopeN, slopeUp, 0.5f, std::sqrt(2.0f) * 0.5f);
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 n = X * side;
        const auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({{0.5f * side, -0.5f, -0.5f}, n, {0, 0}});
        m.vertices.push_back({{0.5f * side, 0.5f, -0.5f}, n, {0, 1}});
        m.vertices.push_back({{0.5f * side, -0.5f, 0.5f}, n, {1, 0}});
        // Both sides use the same corner order, which is right for +X; orientTriangles turns the
        // one at -X round.
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    orientTriangles(m);
    return m;
}

}  // namespace primitives

MeshLibrary::MeshLibrary(Renderer& renderer) : renderer_(renderer) {}

MeshLibrary::~MeshLibrary() {
    for (auto& [name, e] : meshes_) renderer_.destroyMesh(e.handle);
    for (MeshHandle h : lowDetail_) renderer_.destroyMesh(h);
}

void MeshLibrary::addPrimitives() {
    add("box", primitives::box());
    add("plane", primitives::plane());
    add("quad", primitives::quad());
    // Spheres and cylinders away from the camera (trees' crowns and trunks, cacti: hundreds along the road)
    // draw with fewer sides: each stand-in takes over where its coarser outline is off by under about a
    // pixel (r * (1 - cos(pi / sides))): 16 sides below 52 pixels of radius, 12 below 24, 8 below 10.
    struct StandIn {
        MeshData mesh;
        float belowPixels;
    };
    auto addWithStandIns = [&](std::string_view name, MeshData near, std::initializer_list<StandIn> coarser) {
        MeshHandle finer = add(name, std::move(near));
        for (const StandIn& s : coarser) {
            lowDetail_.push_back(renderer_.createMesh(s.mesh));
            renderer_.setLowDetail(finer, lowDetail_.back(), s.belowPixels);
            finer = lowDetail_.back();
        }
    };
    // The first limit follows from the rule above: 52 * (1 - cos(pi / 16)) is about 1.0 pixel. The
    // next two give about 0.8 and 0.8.
    addWithStandIns("sphere", primitives::sphere(),
                    {{primitives::sphere(8, 16), 52.0f},
                     {primitives::sphere(6, 12), 24.0f},
                     {primitives::sphere(4, 8), 10.0f}});
    addWithStandIns("cylinder", primitives::cylinder(),
                    {{primitives::cylinder(16), 52.0f},
                     {primitives::cylinder(12), 24.0f},
                     {primitives::cylinder(8), 10.0f}});
    add("cone", primitives::cone());
    add("wedge", primitives::wedge());
}

MeshHandle MeshLibrary::add(std::string_view name, MeshData data) {
    // The bounds are taken now because the library does not keep the vertex data.
    Entry e{renderer_.createMesh(data), data.bounds()};
    auto it = meshes_.find(name);
    if (it != meshes_.end()) {
        // Replacing a name destroys its old mesh, so handles handed out for it earlier must be
        // fetched again.
        renderer_.destroyMesh(it->second.handle);
        it->second = e;
    } else {
        meshes_.emplace(std::string(name), e);
    }
    return e.handle;
}

MeshHandle MeshLibrary::find(std::string_view name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? MeshHandle{} : it->second.handle;
}

const Bounds* MeshLibrary::bounds(std::string_view name) const {
    auto it = meshes_.find(name);
    // Points into the stored entry, so a later add under the same name changes the values behind
    // it.
    return it == meshes_.end() ? nullptr : &it->second.bounds;
}

std::vector<std::string> MeshLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, e] : meshes_) out.push_back(name);
    return out;
}

}  // namespace eng
