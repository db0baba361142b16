/*
 * Checks how the text language is picked and how labels are built from it. A device locale maps to
 * a table name, chooseLanguage stores that name on a first start, and later starts go by the
 * stored name whatever the device says. The label getters then read the current table of the
 * shared Localization and fill in their arguments. That object and the locale override outlive a
 * single test, so the fixture puts them back around each one.
 */
#include "frontend/LocalizeAtlas.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "engine/ui/Localization.h"
#include "save/SaveGameManager.h"
#include "save/SaveTestSupport.h"

namespace {

namespace fs = std::filesystem;

class LocalizeAtlasTest : public save_test::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        // Loading the shipped folder before each test also replaces the small tables that
        // useTables may have left in the shared object.
        ASSERT_TRUE(eng::Localization::shared().loadFolder(fs::path(GAME_SOURCE_ASSETS) / "localization"));
        eng::Localization::shared().setLanguage("English");
    }
    void TearDown() override {
        eng::Device::setLocaleOverride("");
        eng::Localization::shared().setLanguage("English");
        SaveFixture::TearDown();
    }
    // Tables of this test's own, for texts the shipped ones do not have.
    void useTables(const std::string& englishJson, const std::string& turkishJson) {
        fs::path folder = dataFolder() / "tables";
        fs::create_directories(folder);
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before loadFolder reads them.
        std::ofstream(folder / "English.json") << englishJson;
        std::ofstream(folder / "Turkish.json") << turkishJson;
        ASSERT_TRUE(eng::Localization::shared().loadFolder(folder));
    }
};

TEST_F(LocalizeAtlasTest, DeviceLanguagesMapToTableNames) {
    // The region does not matter: de_AT gives German, and pt_PT gets the Brazilian table like
    // pt_BR. Languages without a table, such as ja, fall back to English, and PT-br shows that
    // letter case and a hyphen for the underscore make no difference.
    const std::pair<const char*, const char*> cases[] = {
        {"ar_EG", "Arabic"},
        {"nl_BE", "Dutch"},
        {"fr", "French"},
        {"de_AT", "German"},
        {"hu", "Hungarian"},
        {"it_IT", "Italian"},
        {"pl", "Polish"},
        {"pt_BR", "Brazilian_Portuguese"},
        {"pt_PT", "Brazilian_Portuguese"},
        {"ru", "Russian"},
        {"es_MX", "Spanish"},
        {"sv_SE", "Swedish"},
        {"tr_TR", "Turkish"},
        {"en_GB", "English"},
        {"ja", "English"},
        {"zh_CN", "English"},
        {"", "English"},
        {"PT-br", "Brazilian_Portuguese"},
    };
    for (auto [locale, name] : cases) EXPECT_EQ(LocalizeAtlas::languageForLocale(locale), name) << locale;
}

TEST_F(LocalizeAtlasTest, TheFirstStartChoosesAndStoresTheDeviceLanguage) {
    const std::pair<const char*, const char*> cases[] = {{"pt_BR", "Brazilian_Portuguese"},
                                                         {"ja", "English"}};
    for (auto [locale, name] : cases) {
        SCOPED_TRACE(locale);
        // Each pass must look like a first start. With the name stored by the pt_BR pass still
        // there, the ja pass would keep Brazilian_Portuguese instead of choosing English.
        store().deleteAll();
        zuStorage::reset();
        eng::Device::setLocaleOverride(locale);
        LocalizeAtlas::chooseLanguage();
        EXPECT_EQ(SaveGameManager::getLanguage(), name);
        EXPECT_EQ(eng::Localization::shared().language(), name);
    }
}

TEST_F(LocalizeAtlasTest, TheDeviceLanguageIsNotConsultedAgain) {
    eng::Device::setLocaleOverride("de_DE");
    LocalizeAtlas::chooseLanguage();
    EXPECT_EQ(LocalizeAtlas::getGoLabel(), "LOS!");

    restart();
    eng::Device::setLocaleOverride("fr_FR");
    // Moves the shared object away from German, so that the German expected below can only come
    // from the stored name and not from the state left by the first half.
    eng::Localization::shared().setLanguage("English");
    // The component fixes the language when it is created, as each scene's copy does.
    eng::World world;
    world.createObject("LocalizeAtlas").addComponent<LocalizeAtlas>();
    world.frame(1.0 / 60);
    EXPECT_EQ(eng::Localization::shared().language(), "German");
    EXPECT_EQ(SaveGameManager::getLanguage(), "German");
}

TEST_F(LocalizeAtlasTest, AStoredLanguageWithoutATableShowsEnglishAndStaysStored) {
    // The fallback affects only what is shown; chooseLanguage must not overwrite the stored name
    // with English.
    SaveGameManager::saveLanguage("Klingon");
    LocalizeAtlas::chooseLanguage();
    EXPECT_EQ(eng::Localization::shared().language(), "English");
    EXPECT_EQ(SaveGameManager::getLanguage(), "Klingon");
}

TEST_F(LocalizeAtlasTest, PlaceholdersAreFilledWhereverTheyStand) {
    // Arguments count from one: both %1 become 150, %2 becomes x and %4 becomes z, while y goes
    // unused because the text has no %3.
    EXPECT_EQ(LocalizeAtlas::fillPlaceholders("%1 and %1, then %2 / %4", {"150", "x", "y", "z"}),
              "150 and 150, then x / z");
    EXPECT_EQ(LocalizeAtlas::fillPlaceholders("%1%1", {"%1"}), "%1%1");  // an argument is not filled again
    EXPECT_EQ(LocalizeAtlas::fillPlaceholders("no marks", {"1"}), "no marks");
    // Marks without a matching argument stay in the text as they are.
    EXPECT_EQ(LocalizeAtlas::fillPlaceholders("%2 %1", {}), "%2 %1");

    useTables(R"({"label_reward": "+%1! You earned %1.", "label_mail_subject": "Subject"})",
              R"({"label_reward": "%1 para, %1!", "label_mail_subject": "Kullanıcıdan:"})");
    // The plus sign belongs to the English text and the minus to the number, so 150 gives "+150!"
    // here and -3 gives "-3 para" in Turkish.
    EXPECT_EQ(LocalizeAtlas::getRewardLabel(150), "+150! You earned 150.");
    eng::Localization::shared().setLanguage("Turkish");
    EXPECT_EQ(LocalizeAtlas::getRewardLabel(-3), "-3 para, -3!");
}

TEST_F(LocalizeAtlasTest, TheMailSubjectIsTranslatedOnlyInTurkish) {
    // These languages share one fixed English subject, even where the rest of their labels are
    // translated.
    for (const char* language : {"English", "German", "Arabic", "Brazilian_Portuguese"}) {
        eng::Localization::shared().setLanguage(language);
        EXPECT_EQ(LocalizeAtlas::getMailSubjectLabel(), "Suggestion/Bug Report from user:") << language;
    }
    eng::Localization::shared().setLanguage("Turkish");
    EXPECT_EQ(LocalizeAtlas::getMailSubjectLabel(), "Kullanıcıdan Öneri/Hata Bildirimi:");
}

TEST_F(LocalizeAtlasTest, GettersReadTheCurrentTable) {
    // Switches the shared object directly, without chooseLanguage, so the getters must look up the
    // table at each call rather than keep texts from an earlier one.
    eng::Localization::shared().setLanguage("French");
    EXPECT_EQ(LocalizeAtlas::getLoadingLabel(), "Chargement...");
    EXPECT_EQ(LocalizeAtlas::getGoLabel(), "PARTEZ !");
    EXPECT_EQ(LocalizeAtlas::getRewardLabel(500), "Félicitations ! Vous avez gagné 500 pièces.");
    EXPECT_EQ(LocalizeAtlas::getWaitingLabel(), "Veuillez patienter...");
    EXPECT_EQ(LocalizeAtlas::getVungleNoRewardLabel(),
              "Regardez la vidéo en entier pour obtenir votre récompense.");
    // getLabel takes the key and ready-made strings, so the amount is passed as text here, whereas
    // getRewardLabel takes a number.
    EXPECT_EQ(LocalizeAtlas::getLabel("label_watch_video_cash", {"500"}),
              "Regardez une vidéo et gagnez 500 pièces");
}

}  // namespace
