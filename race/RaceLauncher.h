#pragma once
// The way into a race from the stand-in menus ("menu", "carselect_new") until the front end exists:
// buttons choose the location and go through the loading screen, as the location dialog will, or go
// from one stand-in menu to the other.
#include "engine/scene/Component.h"

class RaceLauncher : public eng::Component {
public:
    void playSuburb();    // SUBURB, "lvl_son2"
    void playDesert();    // DESERT, "lvl_son3"
    void playSelected();  // the location chosen last
    void openGarage();    // "carselect_new"
    void openMenu();      // "menu"

private:
    void goThroughLoading(const char* menuToLoad);
};
