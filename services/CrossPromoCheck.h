#pragma once
// The "cross_check" scene's view of the promotion service: once the cross-promotion manager is ready
// (or after waitSeconds without it) it shows what the menus would get, the main cross picture (counted
// as a display, so the policy's delay and count can be watched across restarts), the exit pictures and
// the icon, each opening its link when tapped. For trying the local ad service (tools/adservice) before
// the menus use it; the headless summary names what was shown.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "services/CrossObject.h"

class CrossPromoCheck : public eng::Component {
public:
    eng::Handle<eng::UISprite> mainPicture;  // scene data: the pictures and the names under them
    eng::Handle<eng::UILabel> mainName;
    eng::Handle<eng::UISprite> exitPicture1, exitPicture2;
    eng::Handle<eng::UILabel> exitName1, exitName2;
    eng::Handle<eng::UISprite> iconPicture;
    eng::Handle<eng::UILabel> iconName;
    eng::Handle<eng::UILabel> status;
    float waitSeconds = 4;  // real seconds the service gets before the view shows what there is

    void start() override;
    void summarize(nlohmann::json& summary) const override;

    void mainPressed();
    void exit1Pressed();
    void exit2Pressed();
    void iconPressed();

private:
    eng::Sequence show();
    void put(eng::UISprite* picture, eng::UILabel* name, const std::shared_ptr<CrossObject>& cross);

    std::shared_ptr<CrossObject> main_, icon_;
    std::vector<std::shared_ptr<CrossObject>> exits_;
    bool shown_ = false;
};
