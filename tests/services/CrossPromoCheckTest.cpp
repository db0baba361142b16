/*
 * Loads the cross_check scene against a local promotion server and compares what the screen shows
 * with what the server offers. Entries are served before the scene is loaded, then frames run
 * until the summary or the status text reflects the outcome. Clicks on the pictures must end in
 * the links collected in opened.
 */
#include "services/CrossPromoCheck.h"

#include <gtest/gtest.h>

#include "engine/ui/UIEvents.h"
#include "services/CrossPromoWorld.h"

namespace {

using services_test::CrossPromoWorld;

class CrossPromoCheckTest : public CrossPromoWorld {
protected:
    // Finds an object by its own name among those carrying a UISprite, not by a hierarchy path.
    // When several share the name, the last one visited is returned.
    eng::GameObject& object(const std::string& path) {
        eng::GameObject* o = nullptr;
        world->forEachComponent(eng::TypeRegistry::instance().infoFor<eng::UISprite>(),
                                [&](eng::Component& c) {
                                    if (c.gameObject().name() == path) o = &c.gameObject();
                                });
        EXPECT_TRUE(o) << path;
        return *o;
    }
};

TEST_F(CrossPromoCheckTest, TheCheckSceneShowsWhatTheServiceOffersAndATapOpensTheLink) {
    // The location decides the slot: the entry without one fills the main picture, the two exit
    // entries keep their list order, and glacier becomes the icon.
    serve({entry("harbor"), entry("tractors", "exit"), entry("metro", "exit"), entry("glacier", "icon")});
    world->loadSceneNow("cross_check");
    CrossPromoCheck* check = world->findComponent<CrossPromoCheck>();
    ASSERT_TRUE(check);
    // The offer arrives over several frames, so the summary is asked for again until the main
    // entry appears in it.
    ASSERT_TRUE(runUntil([&] {
        nlohmann::json s;
        check->summarize(s);
        return s["crossCheck"]["main"] == "harbor";
    }));
    nlohmann::json summary;
    check->summarize(summary);
    EXPECT_EQ(summary["crossCheck"]["exits"], nlohmann::json({"Game tractors", "Game metro"}));
    EXPECT_EQ(summary["crossCheck"]["icon"], "Game glacier");
    EXPECT_TRUE(check->mainPicture->textureOverride());
    EXPECT_TRUE(check->exitPicture2->gameObject().activeSelf());
    EXPECT_EQ(check->mainName->text, "Game harbor");
    EXPECT_EQ(prefs->getString("displayCountharbor"), "1") << "the main picture counts as shown";

    eng::ui::sendClick(object("Main_Picture"));
    // The second exit picture must open metro, the second exit entry, which shows that each
    // picture keeps its own link.
    eng::ui::sendClick(object("Exit_Picture_2"));
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.brevant.harbor",
                                                "market://details?id=com.brevant.metro"}));
}

TEST_F(CrossPromoCheckTest, WithoutTheServiceTheCheckSaysSoAndShowsNoPicture) {
    server.remove("/config");
    world->loadSceneNow("cross_check");
    CrossPromoCheck* check = world->findComponent<CrossPromoCheck>();
    ASSERT_TRUE(check);
    for (int i = 0; i < 300; ++i) frame();  // past its 4 s
    EXPECT_NE(check->status->text.find("No promotions from"), std::string::npos) << check->status->text;
    EXPECT_FALSE(check->mainPicture->gameObject().activeSelf());
    EXPECT_FALSE(check->iconPicture->gameObject().activeSelf());
}

}  // namespace
