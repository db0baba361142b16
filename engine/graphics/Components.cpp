// The small drawing components: registration of their fields and their enable / disable.
#include "engine/base/MathUtil.h"
#include "engine/graphics/BlobShadowRenderer.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

namespace {
// Does nothing while no GraphicsSystem is current, so components can be enabled in a program that
// has none; one enabled that early is not added later by this code.
template <class T>
void join(T* c) {
    if (auto* g = GraphicsSystem::current()) g->add(c);
}
// Looks the system up again instead of keeping a pointer, so a component disabled after the system
// is gone touches nothing.
template <class T>
void leave(T* c) {
    if (auto* g = GraphicsSystem::current()) g->remove(c);
}
}  // namespace

ENG_COMPONENT(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearPlane", &Camera::nearPlane);
    t.field("farPlane", &Camera::farPlane);
}
// A copy taken at the time of the call: moving the camera afterwards does not change a frame
// already filled from it.
CameraParams Camera::params() const {
    CameraParams p;
    p.position = transform().position();
    p.rotation = transform().rotation();
    p.fieldOfView = fieldOfView;
    p.nearPlane = nearPlane;
    p.farPlane = farPlane;
    p.viewShift = viewShift;
    return p;
}
void Camera::onEnable() {
    join(this);
}
void Camera::onDisable() {
    leave(this);
}

// For a directional light render() reads only color, intensity and the object's forward direction;
// range and spotAngle matter to the other kinds.
ENG_COMPONENT(Light) {
    t.field("kind", &Light::kind);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
}
void Light::onEnable() {
    join(this);
}
void Light::onDisable() {
    leave(this);
}

// Values are registered as they are; render() limits the glow values and wetness when it copies
// them into the frame.
ENG_COMPONENT(RenderSettings) {
    t.field("skyColor", &RenderSettings::skyColor);
    t.field("ambientColor", &RenderSettings::ambientColor);
    t.field("fog", &RenderSettings::fog);
    t.field("fogColor", &RenderSettings::fogColor);
    t.field("fogStart", &RenderSettings::fogStart);
    t.field("fogEnd", &RenderSettings::fogEnd);
    t.field("glowScale", &RenderSettings::glowScale);
    t.field("glowStrength", &RenderSettings::glowStrength);
    t.field("wetness", &RenderSettings::wetness);
}
void RenderSettings::onEnable() {
    join(this);
}
void RenderSettings::onDisable() {
    leave(this);
}

// render() multiplies size by the object's X and Z scale, so 10 by 30 at scale 2 draws 20 by 60.
ENG_COMPONENT(BlobShadowRenderer) {
    t.field("size", &BlobShadowRenderer::size);
    t.field("opacity", &BlobShadowRenderer::opacity);
    t.field("groundY", &BlobShadowRenderer::groundY);
}
void BlobShadowRenderer::onEnable() {
    join(this);
}
void BlobShadowRenderer::onDisable() {
    leave(this);
}

}  // namespace eng
