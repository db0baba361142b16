#include "frontend/MenuTestWorld.h"

#include <stdexcept>

#include "core/ObjectSearch.h"
#include "save/SecureSaveGameManager.h"
#include "services/CrossPromoManager.h"
#include "services/MyAdmobManager.h"

namespace menu_test {

MenuTest::MenuTest() {
    for (const char* scene : {"menu", "carselect_new"})
        std::filesystem::remove(assets_.root() / "scenes" / (std::string(scene) + ".json"));
    eng::SceneLoader::clearCache();
    CrossPromoManager::VelmoInitialized = false;
    MyAdmobManager::setNetwork(&video_);
    GPGSManager::Instance().setClient(&services_);
}

MenuTest::~MenuTest() {
    CrossPromoManager::VelmoInitialized = false;
    // The fixture's end loads "menu": a plain one, so nothing of the real menu outlives the test.
    assets_.write("scenes/menu", R"({"objects": [{"name": "Loaded"}]})");
}

void MenuTest::openMenu(const std::string& scene, bool agreed) {
    if (agreed) SecureSaveGameManager::saveAgreement(true);
    load(scene);
    settle();
}

MManager& MenuTest::menu() {
    MManager* m = world().findComponent<MManager>();
    // A scene change destroys the controller, so asking for it after the menu has been left throws
    // instead of returning a dangling reference.
    if (!m) throw std::runtime_error("no menu controller in scene " + world().sceneName());
    return *m;
}

eng::GameObject& MenuTest::widget(const std::string& name) {
    eng::GameObject* root = world().find("MenuUI");
    eng::GameObject* o = root ? findNamedInside(root->transform(), name) : nullptr;
    if (!o) throw std::runtime_error("no widget " + name);
    return *o;
}

void MenuTest::settle() {
    // At most 600 frames, so a fade that never ends cannot hang a test; a scene without a
    // controller ends the loop at once.
    for (int i = 0; i < 600 && world().findComponent<MManager>() && menu().currentMenu == -1; ++i) frame();
    frame();
}

}  // namespace menu_test
