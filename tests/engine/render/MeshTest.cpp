/*
 * Checks generated mesh data by its geometry, then the library that uploads it to a renderer. One
 * table pairs primitives with their expected bounds, and a single loop tests every row for bounds,
 * index range, normals, texture u and winding, so a new convex shape is covered by adding a row.
 * The library test counts the renderer's live meshes to show that replaced and leftover ones are
 * freed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/NullRenderer.h"

namespace eng {
namespace {

struct PrimitiveCase {
    const char* name;
    std::function<MeshData()> make;
    glm::vec3 min, max;
};

const PrimitiveCase kPrimitives[] = {
    {"box", [] { return primitives::box(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"box 2x1x4",
     [] {
         // The sizes are full extents centred on the origin: {2, 1, 4} spans -1 to 1, -0.5 to 0.5
         // and -2 to 2.
         return primitives::box({2, 1, 4});
     },
     {-1, -0.5f, -2},
     {1, 0.5f, 2}},
    {"plane", [] { return primitives::plane(); }, {-5, 0, -5}, {5, 0, 5}},
    {"plane 4 segments", [] { return primitives::plane(2.0f, 4); }, {-1, 0, -1}, {1, 0, 1}},
    {"quad", [] { return primitives::quad(); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    {"sphere", [] { return primitives::sphere(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"cylinder", [] { return primitives::cylinder(); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {"cone", [] { return primitives::cone(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"wedge", [] { return primitives::wedge(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
};

void expectNear(glm::vec3 a, glm::vec3 b, const char* what, const char* name) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-4f) << name << " " << what << " axis " << k;
}

TEST(MeshPrimitives, HaveTheDocumentedBoundsUnitNormalsAndOutwardWinding) {
    for (const PrimitiveCase& c : kPrimitives) {
        const MeshData m = c.make();
        ASSERT_FALSE(m.vertices.empty()) << c.name;
        // The triangle loop steps by three and reads t + 2, so any other count would read past the
        // end.
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        const Bounds b = m.bounds();
        expectNear(b.min, c.min, "min", c.name);
        expectNear(b.max, c.max, "max", c.name);
        // This has to be fatal, since the triangle loop uses these values to index the vertices
        // without another check.
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << c.name;
        for (const Vertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
            EXPECT_GE(v.uv.x, -1e-5f) << c.name;
            EXPECT_LE(v.uv.x, 1.0f + 1e-5f) << c.name;
        }
        // Front faces: cross(b - a, c - a) along the vertex normals (the rule in Mesh.h), and normals
        // point away from the centre for these convex shapes.
        const glm::vec3 centre = b.center();
        int degenerate = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vertex& va = m.vertices[m.indices[t]];
            const Vertex& vb = m.vertices[m.indices[t + 1]];
            const Vertex& vc = m.vertices[m.indices[t + 2]];
            const glm::vec3 n = glm::cross(vb.position - va.position, vc.position - va.position);
            // The length of the cross product is twice the triangle's area. A near-zero value
            // gives no usable direction, so the triangle is counted and skipped before normalize()
            // would divide by almost nothing.
            if (glm::length(n) < 1e-7f) {
                ++degenerate;
                continue;
            }
            EXPECT_GT(glm::dot(n, va.normal + vb.normal + vc.normal), 0.0f)
                << c.name << " triangle " << t / 3;
            const glm::vec3 mid = (va.position + vb.position + vc.position) / 3.0f;
            // Plane and quad are sheets with their centre in their own surface, so "outward" means
            // nothing for them. The prefix match also takes in "plane 4 segments".
            const bool flat = std::string(c.name).rfind("plane", 0) == 0 || std::string(c.name) == "quad";
            if (!flat) {
                EXPECT_GE(glm::dot(mid - centre, glm::normalize(n)), -1e-4f)
                    << c.name << " triangle " << t / 3;
            }
        }
        EXPECT_EQ(degenerate, 0) << c.name;
    }
}

TEST(MeshPrimitives, FlatShapesFaceTheDocumentedWay) {
    for (const Vertex& v : primitives::plane().vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    for (const Vertex& v : primitives::quad().vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
    // The quad's texture reads upright to a camera looking along +Z: u grows toward +X, v toward +Y.
    for (const Vertex& v : primitives::quad().vertices) {
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
    }
}

TEST(MeshPrimitives, AppendOffsetsIndices) {
    MeshData m = primitives::quad();
    const size_t before = m.vertices.size();
    m.append(primitives::quad());
    ASSERT_EQ(m.vertices.size(), before * 2);
    // With two triangles to a quad, index 6 is the first one of the appended copy. Without the
    // shift it would point back at the first quad's vertices.
    EXPECT_EQ(m.indices[6], m.indices[0] + before);
}

TEST(MeshLibrary, RegistersPrimitivesByNameAndFreesThem) {
    NullRenderer renderer;
    {
        // The inner scope destroys the library while the renderer still lives, so the count can be
        // read afterwards.
        MeshLibrary lib(renderer);
        lib.addPrimitives();
        for (const char* name : {"box", "plane", "quad", "sphere", "cylinder", "cone", "wedge"}) {
            EXPECT_TRUE(lib.find(name)) << name;
            ASSERT_NE(lib.bounds(name), nullptr) << name;
        }
        EXPECT_FALSE(lib.find("teapot"));
        EXPECT_EQ(lib.bounds("teapot"), nullptr);
        EXPECT_EQ(renderer.meshCount(), 13u)
            << "the seven and three stand-ins each for the sphere and cylinder";
        // Replacing a name frees the old mesh.
        const MeshHandle old = lib.find("box");
        lib.add("box", primitives::box({2, 2, 2}));
        EXPECT_NE(lib.find("box"), old);
        EXPECT_EQ(renderer.meshCount(), 13u);
        // A box 2 wide reaches x = 1, so the stored bounds follow the new data and not the old
        // 0.5.
        EXPECT_FLOAT_EQ(lib.bounds("box")->max.x, 1.0f);
    }
    EXPECT_EQ(renderer.meshCount(), 0u);
}

}  // namespace
}  // namespace eng
