#pragma once
// The race car on a turntable in the menus: an instance of the real car model, dressed in a livery and
// turning slowly about its vertical axis. Only its drawing parts run; the driving, contact and effect
// components of the model are switched off.
#include <string>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/scene/Component.h"

namespace eng {
class MeshRenderer;
}

class CarPreview : public eng::Component {
public:
    std::string model = "cars/car0";
    std::vector<eng::TextureRef> chasisTextures;  // one per livery, as the race scenes have them
    std::vector<eng::TextureRef> wingTextures;
    int livery = -1;         // -1: the one chosen in the menu (Globals.selectedCar)
    float turnSpeed = 24;    // degrees per second, real time
    float startAngle = 210;  // degrees about Y when the preview appears

    eng::Handle<eng::GameObject> car;  // the created instance
    int shownLivery = -1;

    void awake() override;
    void update() override;

    void showLivery(int n);

private:
    eng::Handle<eng::MeshRenderer> body_;
    float angle_ = 0;
};
