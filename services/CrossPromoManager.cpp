#include "services/CrossPromoManager.h"

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"

ENG_COMPONENT(CrossPromoManager) {
    t.global("VelmoInitialized", &CrossPromoManager::VelmoInitialized);
}

eng::TextureRef CrossObject::GetTextureAndIncreaseDisplayCount() { return texture; }

void CrossPromoManager::awake() { gameObject().setPersistent(true); }

std::shared_ptr<CrossObject> CrossPromoManager::GetCrossObject(const std::string&) {
    mainCrossLink.clear();
    mainCrossAdId.clear();
    return nullptr;
}

std::vector<std::shared_ptr<CrossObject>> CrossPromoManager::GetExitCrossObjects() { return {}; }

std::shared_ptr<CrossObject> CrossPromoManager::GetIconCrossObject() { return nullptr; }

void CrossPromoManager::MainCrossClicked() {
    if (!mainCrossLink.empty()) eng::Device::openUrl(mainCrossLink);
}
