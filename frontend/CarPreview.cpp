/*
 * Builds a car model under this object's transform, strips it down to its drawing components and
 * turns it on display. awake creates the instance, centres it on the pivot and finds the body's
 * renderer, which showLivery then retextures by material name. update advances the angle and calls
 * showLivery again only when the wanted livery differs from shownLivery.
 */
#include "frontend/CarPreview.h"

#include <string_view>

#include "core/Globals.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(CarPreview) {
    t.field("model", &CarPreview::model);
    t.field("chasisTextures", &CarPreview::chasisTextures);
    t.field("wingTextures", &CarPreview::wingTextures);
    t.field("livery", &CarPreview::livery);
    t.field("turnSpeed", &CarPreview::turnSpeed);
    t.field("startAngle", &CarPreview::startAngle);
    t.state("shownLivery", &CarPreview::shownLivery);
}

namespace {

// What keeps running on a car on display: its meshes and its shadow.
bool isDrawing(std::string_view type) {
    return type == "MeshRenderer" || type == "BlobShadowRenderer";
}

// Recurses through the children, so components deep in the hierarchy are disabled as well.
void switchOffBehaviour(eng::Transform& t) {
    for (const auto& c : t.gameObject().components())
        if (!isDrawing(c->typeInfo().name)) c->setEnabled(false);
    for (eng::Transform* child : t.children()) switchOffBehaviour(*child);
}

}  // namespace

void CarPreview::awake() {
    eng::GameObject& instance = world().instantiate(model);
    // The model stands where the race puts it (in a lane); on display its body turns about the pivot.
    glm::vec3 offset{0.0f};
    if (eng::GameObject* body = eng::findTaggedInside(instance.transform(), "body"))
        offset = body->transform().position() - instance.transform().position();
    instance.transform().setParent(&transform(), false);
    // Shifts the model back by the body's horizontal offset so that the body sits on the axis: a
    // body 3 units along x puts the model at x = -3. The local height is 0.
    instance.transform().setLocalPosition({-offset.x, 0.0f, -offset.z});
    car = &instance;
    switchOffBehaviour(instance.transform());
    // The race switches these on at night only; on display they would float around the car.
    for (const char* name : {"light_ground", "far_lights"})
        if (eng::GameObject* o = eng::findNamedInside(instance.transform(), name)) o->setActive(false);
    if (eng::GameObject* body = eng::findTaggedInside(instance.transform(), "body"))
        body_ = body->getComponent<eng::MeshRenderer>();
    angle_ = startAngle;
    transform().setLocalEulerAngles({0, angle_, 0});
    // Needs body_ set first: showLivery records the number even without a renderer, and update
    // would then see no difference to apply.
    showLivery(livery >= 0 ? livery : Globals::selectedCar);
}

void CarPreview::update() {
    // fmod keeps the angle small however long the preview runs: 350 + 24 * 0.5 gives 362, stored
    // as 2.
    angle_ = std::fmod(angle_ + turnSpeed * time().unscaledDeltaTime, 360.0f);
    transform().setLocalEulerAngles({0, angle_, 0});
    const int wanted = livery >= 0 ? livery : Globals::selectedCar;
    if (wanted != shownLivery) showLivery(wanted);
}

void CarPreview::showLivery(int n) {
    shownLivery = n;
    eng::MeshRenderer* renderer = body_.get();
    if (!renderer) return;
    for (size_t i = 0; i < renderer->materialCount(); ++i) {
        const std::string& name = renderer->materialName(i);
        const std::vector<eng::TextureRef>* textures = nullptr;
        if (name.find("chasis") != std::string::npos)
            textures = &chasisTextures;
        else if (name.find("fwing") != std::string::npos)
            textures = &wingTextures;
        // A number beyond the list, or a material matching neither name, keeps the texture it has.
        if (textures && n >= 0 && static_cast<size_t>(n) < textures->size())
            renderer->setMainTexture(i, (*textures)[static_cast<size_t>(n)]);
    }
}
