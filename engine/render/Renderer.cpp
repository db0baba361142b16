/*
 * Camera and UI arithmetic that does not depend on how a renderer draws. The UI size and scale
 * follow from viewSize(), while worldToUi() sends a point through the view and projection
 * matrices, the latter taking its angle from verticalFieldOfView().
 */
#include "engine/render/Renderer.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

glm::vec2 Renderer::uiSize() const {
    glm::ivec2 px = viewSize();
    // A view of zero height falls back to 16:9 instead of dividing by zero.
    float aspect = px.y > 0 ? static_cast<float>(px.x) / static_cast<float>(px.y) : 16.0f / 9.0f;
    return {kUiRootHeight * aspect, kUiRootHeight};
}

float Renderer::uiScale() const {
    glm::ivec2 px = viewSize();
    return px.y > 0 ? static_cast<float>(px.y) / kUiRootHeight : 1.0f;
}

glm::mat4 viewMatrix(const CameraParams& camera) {
    // Inverse of the camera's pose in the left-handed world, then flip Z: the camera's +Z (forward)
    // becomes OpenGL's -Z, and the world turns right-handed.
    glm::mat4 toCamera =
        glm::mat4_cast(glm::conjugate(camera.rotation)) * glm::translate(glm::mat4(1.0f), -camera.position);
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * toCamera;
}

float verticalFieldOfView(float fieldOfView, float aspect) {
    // Written as a negation so that a NaN aspect also returns the angle unchanged.
    if (!(aspect > 0) || aspect >= kFieldOfViewAspect) return fieldOfView;
    // For 60 degrees at 4:3, halfWidth is 0.577 * 1.778 = 1.026, and atan(1.026 / 1.333) doubled
    // gives about 75 degrees.
    const float halfWidth = std::tan(glm::radians(fieldOfView) * 0.5f) * kFieldOfViewAspect;
    return glm::degrees(2.0f * std::atan(halfWidth / aspect));
}

glm::mat4 projectionMatrix(const CameraParams& camera, float aspect) {
    const glm::mat4 p = glm::perspective(glm::radians(verticalFieldOfView(camera.fieldOfView, aspect)),
                                         aspect, camera.nearPlane, camera.farPlane);
    if (camera.viewShift == glm::vec2(0.0f)) return p;
    // Translating after the projection adds viewShift times w, which the divide by w turns into
    // the same screen shift at every depth.
    return glm::translate(glm::mat4(1.0f), glm::vec3(camera.viewShift, 0.0f)) * p;
}

glm::vec3 worldToUi(const CameraParams& camera, glm::vec2 uiSize, const glm::vec3& world) {
    const float aspect = uiSize.y > 0 ? uiSize.x / uiSize.y : 1.0f;
    glm::vec4 clip = projectionMatrix(camera, aspect) * viewMatrix(camera) * glm::vec4(world, 1.0f);
    // A point level with the camera has no screen position; z = -1 reports it as behind.
    if (clip.w == 0.0f) return {0.0f, 0.0f, -1.0f};
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {ndc.x * uiSize.x * 0.5f, ndc.y * uiSize.y * 0.5f, clip.w};
}

}  // namespace eng
