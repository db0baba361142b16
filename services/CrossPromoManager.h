#pragma once
// Cross-promotion of the maker's other games in the menus: the main cross dialog's picture, the exit
// dialog's pictures and an icon, chosen from the ad-service client's ready entries.
//
// This build has no ad-service client yet: the manager never reports itself initialised and offers no
// cross objects, so the menus show their own fallbacks. One instance, found or created on first use,
// surviving scene changes.
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "save/SingleComponent.h"

// One promoted game as the menus show it.
class CrossObject {
public:
    std::string adId;
    std::string name;  // the promoted app's name
    std::string link;
    int adDelay = 0;  // minutes between two displays
    eng::TextureRef texture;

    eng::TextureRef GetTexture() const { return texture; }
    void SetTexture(eng::TextureRef tex) { texture = std::move(tex); }
    // Records one display of this object and returns its picture.
    eng::TextureRef GetTextureAndIncreaseDisplayCount();
};

class CrossPromoManager : public SingleComponent<CrossPromoManager> {
public:
    static inline bool VelmoInitialized = false;  // set once the client reports ready
    std::string mainCrossLink;
    std::string mainCrossAdId;

    static bool IsInitialized() { return VelmoInitialized; }
    std::shared_ptr<CrossObject> GetMainCrossObject() { return GetCrossObject("main"); }
    std::shared_ptr<CrossObject> GetInterstitialCrossObject() { return GetCrossObject("interstitial"); }
    std::shared_ptr<CrossObject> GetCrossObject(const std::string& type);
    std::vector<std::shared_ptr<CrossObject>> GetExitCrossObjects();
    std::shared_ptr<CrossObject> GetIconCrossObject();
    const std::string& GetMainCrossLink() const { return mainCrossLink; }
    void MainCrossClicked();

    void awake() override;
};
