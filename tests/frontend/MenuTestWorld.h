#pragma once
// The real front-end scenes ("brevant", "menu", "carselect_new") in the race screen's test world: the
// loading scene and the race scenes stay stand-ins, so a scene change shows as the scene's name.
#include <string>

#include "engine/ui/UISlider.h"
#include "engine/ui/UIToggle.h"
#include "frontend/MManager.h"
#include "race/RaceScreenWorld.h"

namespace menu_test {

class MenuTest : public race_test::RaceScreenTest {
protected:
    MenuTest();
    ~MenuTest() override;

    // Loads the menu (or the garage), agreed to the terms unless told, and runs until its fades settle.
    void openMenu(const std::string& scene = "menu", bool agreed = true);
    MManager& menu();
    eng::GameObject& widget(const std::string& name);  // under the menu's UI, inactive too
    bool visible(const std::string& name) { return widget(name).activeInHierarchy(); }
    // Frames until no fade runs (currentMenu is not -1).
    void settle();
    template <class T>
    T& on(const std::string& name) {
        T* c = widget(name).getComponent<T>();
        if (!c) throw std::runtime_error(name + " lacks the component");
        return *c;
    }
};

}  // namespace menu_test
