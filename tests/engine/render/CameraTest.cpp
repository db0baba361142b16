/*
 * Pins down the camera matrices, the UI coordinate space and the counting done by NullRenderer,
 * all without a window or a GPU. The camera tests push world points through projection and view
 * with toNdc and look at where they land on the screen. The others submit known work or sizes and
 * compare the results with numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

// The view matrix is applied first, then the projection, then the divide by w. A result of 1 or -1
// in x or y is the edge of the screen. Points must lie in front of the camera, since w is zero or
// negative otherwise.
glm::vec3 toNdc(const CameraParams& cam, glm::vec3 world, float aspect = 16.0f / 9.0f) {
    const glm::vec4 clip = projectionMatrix(cam, aspect) * viewMatrix(cam) * glm::vec4(world, 1.0f);
    return glm::vec3(clip) / clip.w;
}

TEST(CameraMatrices, LeftHandedWorldMapsToTheScreenTheRightWayRound) {
    struct Case {
        const char* what;
        CameraParams camera;
        glm::vec3 point;
        glm::vec2 ndcSign;  // expected sign of NDC x and y (0 = centred)
    };
    const CameraParams atOrigin{};
    CameraParams lookingRight{};  // yaw +90 degrees about +Y turns +Z toward +X
    lookingRight.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    CameraParams raised{.position = {0, 5, -10}};
    raised.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));  // pitch down
    const Case cases[] = {
        {"ahead", atOrigin, {0, 0, 10}, {0, 0}},
        {"right", atOrigin, {3, 0, 10}, {1, 0}},
        {"left", atOrigin, {-3, 0, 10}, {-1, 0}},
        {"up", atOrigin, {0, 3, 10}, {0, 1}},
        {"yawed: +X ahead", lookingRight, {10, 0, 0}, {0, 0}},
        {"yawed: -Z on the right", lookingRight, {10, 0, -3}, {1, 0}},
        {"pitched down 20 degrees: a point 20 degrees below ahead",
         raised,
         {0, 5 - 10 * std::tan(glm::radians(20.0f)), 0},
         {0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 ndc = toNdc(c.camera, c.point);
        for (int k = 0; k < 2; ++k) {
            if (c.ndcSign[k] == 0) {
                EXPECT_NEAR(ndc[k], 0.0f, 1e-4f) << c.what << " axis " << k;
            } else {
                // The product is positive just when the point is on the expected side, and the
                // 0.05 margin rejects a point that is nearly centred.
                EXPECT_GT(ndc[k] * c.ndcSign[k], 0.05f) << c.what << " axis " << k;
            }
        }
        EXPECT_GT(ndc.z, -1.0f) << c.what;
        EXPECT_LT(ndc.z, 1.0f) << c.what;
    }
    // Behind the camera is outside the clip volume.
    const glm::vec4 behind = projectionMatrix(atOrigin, 1.0f) * viewMatrix(atOrigin) * glm::vec4(0, 0, -5, 1);
    EXPECT_LT(behind.w, 0.0f);
}

TEST(CameraMatrices, FieldOfViewIsVerticalInDegrees) {
    CameraParams cam{.fieldOfView = 90.0f};
    // At 90 degrees a point at 45 degrees up lands on the top edge.
    EXPECT_NEAR(toNdc(cam, {0, 10, 10}).y, 1.0f, 1e-4f);
    cam.fieldOfView = 60.0f;
    // Half of 60 degrees is 30, so the top edge 10 units ahead is at height 10 * tan(30) = 5.77.
    EXPECT_NEAR(toNdc(cam, {0, 10 * std::tan(glm::radians(30.0f)), 10}).y, 1.0f, 1e-4f);
}

// Narrower than 16:9 the view keeps the 16:9 width: what sits on the side edge of a phone's view sits on
// the side edge of a 4:3 one, and the height opens up instead.
TEST(CameraMatrices, ANarrowScreenKeepsTheWidthOfA16By9View) {
    const CameraParams cam{.fieldOfView = 60.0f};
    // This comes to 5.77 * 16 / 9 = 10.26 units, the half width that the narrower screens must
    // keep.
    const float halfWidth = 10 * std::tan(glm::radians(30.0f)) * 16.0f / 9.0f;  // at 10 units ahead
    for (float aspect : {16.0f / 9.0f, 4.0f / 3.0f, 1.0f})
        EXPECT_NEAR(toNdc(cam, {halfWidth, 0, 10}, aspect).x, 1.0f, 1e-4f) << aspect;
    // 32:9 is twice as wide as 16:9 at the same height, so the side edge moves out to twice the
    // half width.
    EXPECT_NEAR(toNdc(cam, {2 * halfWidth, 0, 10}, 32.0f / 9.0f).x, 1.0f, 1e-4f)
        << "wider: more at the sides";
    EXPECT_FLOAT_EQ(verticalFieldOfView(60, 16.0f / 9.0f), 60);
    EXPECT_FLOAT_EQ(verticalFieldOfView(60, 21.0f / 9.0f), 60);
    // The half angle's tangent grows by (16/9) / (4/3): 0.577 * 1.333 = 0.770, which is 37.59
    // degrees, or 75.18 in full.
    EXPECT_NEAR(verticalFieldOfView(60, 4.0f / 3.0f), 75.18f, 0.01f);
}

TEST(UiSpace, RootIs768HighCentredWithYUp) {
    NullRenderer r({1280, 720});
    EXPECT_FLOAT_EQ(r.uiSize().y, 768.0f);
    EXPECT_NEAR(r.uiSize().x, 768.0f * 1280.0f / 720.0f, 1e-3f);
    EXPECT_FLOAT_EQ(r.uiScale(), 720.0f / 768.0f);
    r.setDrawableSize({720, 1280});
    EXPECT_FLOAT_EQ(r.uiSize().y, 768.0f);
    // The height stays at 768 in portrait too, so the width is 768 * 720 / 1280 = 432.
    EXPECT_NEAR(r.uiSize().x, 432.0f, 1e-3f);

    const CameraParams cam{};
    const glm::vec3 ahead = worldToUi(cam, {1365.33f, 768}, {0, 0, 10});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-3f);
    EXPECT_GT(ahead.z, 0.0f);
    const glm::vec3 upRight = worldToUi(cam, {1365.33f, 768}, {2, 2, 10});
    EXPECT_GT(upRight.x, 0.0f);
    EXPECT_GT(upRight.y, 0.0f);
    // The sign of z tells callers whether the point is in front; behind the camera x and y are not
    // to be relied on.
    EXPECT_LT(worldToUi(cam, {1365.33f, 768}, {0, 0, -10}).z, 0.0f);
}

TEST(NullRenderer, CountsSubmissionsPerFrame) {
    NullRenderer r;
    MeshHandle box = r.createMesh(primitives::box());
    FrameParams f;
    EXPECT_TRUE(f.addLight({}));
    // Starts at 1 because one light is already in, so the call after the loop is the first over
    // the limit.
    for (int i = 1; i < kMaxLights; ++i) f.addLight({});
    EXPECT_FALSE(f.addLight({})) << "eight lights at most";
    r.beginFrame(f);
    for (int i = 0; i < 3; ++i) r.drawMesh(box, Material{}, glm::mat4(1.0f));
    glm::vec3 pos[2]{};
    float size[2]{1, 1};
    glm::vec4 col[2]{glm::vec4(1), glm::vec4(1)};
    r.drawParticles({.positions = pos, .sizes = size, .colors = col, .count = 2});
    r.drawStretchedQuad({});
    r.drawBlobShadow({});
    r.drawUiQuad({});
    r.drawUiQuad({});
    r.endFrame();
    const FrameStats& s = r.lastFrameStats();
    EXPECT_EQ(s.meshes, 3);
    // Three boxes of 12 triangles each.
    EXPECT_EQ(s.triangles, 36);
    EXPECT_EQ(s.particles, 2);
    EXPECT_EQ(s.particleBatches, 1);
    EXPECT_EQ(s.stretchedQuads, 1);
    EXPECT_EQ(s.blobShadows, 1);
    EXPECT_EQ(s.uiQuads, 2);
    // Submissions are counted by kind, but nothing reaches a graphics API, so there are no draw
    // calls.
    EXPECT_EQ(s.drawCalls, 0);
    r.beginFrame(f);
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().meshes, 0) << "counts are per frame";
    EXPECT_EQ(r.framesDrawn(), 2);
}

}  // namespace
}  // namespace eng
