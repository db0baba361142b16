/*
 * Checks the protected part of the save, where a value is kept as two enciphered copies that must
 * agree, and the configuration that supplies the cipher keys and identifiers. A save goes from
 * SecureSaveGameManager through SaveHelper into the preference store, and a read returns the
 * default when the copies differ or the text does not parse. The first-played date is the
 * exception, lying as plain text in the persistent unit. Writes stay in memory until a flush, so
 * several tests compare the file with what the getters return. The last tests feed altered product
 * files to SaveConfig::load.
 */
#include "save/SecureSaveGameManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "save/SaveConfig.h"
#include "save/SaveHelper.h"
#include "save/SaveTestSupport.h"
#include "save/StringEncryptor.h"

namespace {

namespace fs = std::filesystem;

using save_test::Values;
using S = SecureSaveGameManager;

class SecureSaveTest : public save_test::SaveFixture {
protected:
    // This and controlKey give the two store keys of one logical name. They are enciphered with
    // different cipher keys, so the copies occupy separate entries.
    std::string valueKey(std::string_view logical) { return StringEncryptor::EncryptStr(logical); }
    std::string controlKey(std::string_view logical) { return StringEncryptor::EncryptStrControl(logical); }
};

TEST_F(SecureSaveTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(S::getTotalMoneyNew(), 0);
    EXPECT_FALSE(S::getHasCar1());
    EXPECT_FALSE(S::getHasCar2());
    EXPECT_FALSE(S::getHasCar3());
    EXPECT_FALSE(S::getHasCar4());
    EXPECT_FALSE(S::getAgreement());
    // This flag starts as true, so a lost or damaged copy also reads as true, unlike the car and
    // agreement flags.
    EXPECT_TRUE(S::getWillAuthGoogle());
    EXPECT_EQ(S::getFirstPlayedDate(), DateTime::fromCivil(1990, 1, 1));
    EXPECT_TRUE(storeValues().empty());
}

TEST_F(SecureSaveTest, AValueIsStoredAsTwoEncipheredCopies) {
    S::saveTotalMoneyNew(300, false);
    const std::string logical(S::TOTAL_MONEY_NEW());
    // Comparing the whole map also proves that nothing else is written: protected values have no
    // index entry as the storage units do.
    EXPECT_EQ(storeValues(), (Values{{valueKey(logical), StringEncryptor::EncryptStr("300")},
                                     {controlKey(logical), StringEncryptor::EncryptStrControl("300")}}));
    for (const auto& [key, text] : storeValues()) {
        EXPECT_EQ(key.find(logical), std::string::npos);
        EXPECT_EQ(text.find("300"), std::string::npos);
    }
    EXPECT_EQ(S::getTotalMoneyNew(), 300);
}

TEST_F(SecureSaveTest, ACopyChangedOrLostWithoutTheOtherReadsAsTheDefault) {
    const std::string logical(S::TOTAL_MONEY_NEW());
    struct Tampering {
        const char* what;
        std::function<void()> tamper;
        // Tells whether the change leaves the copies unequal or incomplete, in which case HasKey
        // must deny the value.
        bool copiesDisagree = true;
    };
    const Tampering tampering[] = {
        {"value copy edited",
         [&] { store().setString(valueKey(logical), StringEncryptor::EncryptStr("99999")); }},
        {"control copy edited",
         [&] { store().setString(controlKey(logical), StringEncryptor::EncryptStrControl("1")); }},
        {"value copy deleted", [&] { store().deleteKey(valueKey(logical)); }},
        {"control copy deleted", [&] { store().deleteKey(controlKey(logical)); }},
        {"copies swapped",
         [&] {
             std::string v = store().getString(valueKey(logical));
             store().setString(valueKey(logical), store().getString(controlKey(logical)));
             store().setString(controlKey(logical), v);
         },
         // Swapped copies both decipher to the text XORed with both keys, so they agree; that text is
         // no number, and the cash still reads as the default.
         false},
        {"value copy garbled", [&] { store().setString(valueKey(logical), "=!=!"); }},
    };
    for (const Tampering& t : tampering) {
        SCOPED_TRACE(t.what);
        // Saving again at the start of each round repairs the damage of the previous one, so each
        // change is tried on two agreeing copies.
        S::saveTotalMoneyNew(300, false);
        ASSERT_EQ(S::getTotalMoneyNew(), 300);
        t.tamper();
        // HasKey asks for more than presence: both copies must exist and decipher to the same
        // text. The changes go straight to the store and show at once, with no reset in between.
        EXPECT_EQ(SaveHelper::HasKey(logical), !t.copiesDisagree);
        EXPECT_EQ(S::getTotalMoneyNew(), 0);
    }
    // The next save writes both copies again.
    S::saveTotalMoneyNew(450, false);
    EXPECT_EQ(S::getTotalMoneyNew(), 450);
}

TEST_F(SecureSaveTest, OnlyWritesAskingForItReachTheDiskAtOnce) {
    const std::string cashKey = valueKey(S::TOTAL_MONEY_NEW());
    S::saveTotalMoneyNew(500, true);
    // fileValues is used on purpose here. storeValues flushes first and would put the unflushed
    // writes on disk, hiding the difference this test looks for.
    EXPECT_EQ(fileValues()[cashKey], StringEncryptor::EncryptStr("500"));
    S::saveTotalMoneyNew(700, false);
    S::saveAgreement(true);
    S::saveWillAuthGoogle(false);
    S::saveFirstPlayedDate();
    EXPECT_EQ(fileValues()[cashKey], StringEncryptor::EncryptStr("500"));
    EXPECT_EQ(fileValues().count(valueKey(S::AGREEMENT())), 0u);
    // A flush covers the whole store, so one save asking for it also writes the pending cash and
    // agreement.
    S::saveHasCar3(true, true);  // flushes everything written so far
    EXPECT_EQ(fileValues()[cashKey], StringEncryptor::EncryptStr("700"));
    EXPECT_EQ(fileValues().count(valueKey(S::AGREEMENT())), 1u);
}

TEST_F(SecureSaveTest, EveryValueReadsBackAfterARestart) {
    S::saveTotalMoneyNew(1234, false);
    S::saveHasCar1(true, false);
    S::saveHasCar2(false, false);
    S::saveHasCar3(true, true);
    S::saveHasCar4(true, false);
    S::saveAgreement(true);
    S::saveWillAuthGoogle(false);
    // Closing the store flushes it, so the values saved with false reach the file as well.
    restart();
    EXPECT_EQ(S::getTotalMoneyNew(), 1234);
    EXPECT_TRUE(S::getHasCar1());
    EXPECT_FALSE(S::getHasCar2());
    EXPECT_TRUE(S::getHasCar3());
    EXPECT_TRUE(S::getHasCar4());
    EXPECT_TRUE(S::getAgreement());
    EXPECT_FALSE(S::getWillAuthGoogle());
}

TEST_F(SecureSaveTest, AFlushedUnlockSurvivesAPowerCutAndAnUnflushedOneDoesNot) {
    S::saveHasCar1(true, true);
    S::saveHasCar2(true, false);
    // The flush on closing is made to fail, which leaves only what the save of the first car had
    // already flushed.
    powerCutAndRestart();
    EXPECT_TRUE(S::getHasCar1());
    EXPECT_FALSE(S::getHasCar2());
}

TEST_F(SecureSaveTest, AFailedFlushIsLoggedAndTheDiskKeepsThePreviousValue) {
    S::saveTotalMoneyNew(100, true);
    // Only the next flush fails. It breaks after the data is written, and the file with 100 must
    // still be the one in force.
    store().failNextFlushAt(eng::PreferenceStore::FlushStep::AfterWrite);
    S::saveTotalMoneyNew(900, true);
    EXPECT_TRUE(loggedContaining("flush to disk failed"));
    EXPECT_EQ(S::getTotalMoneyNew(), 900);  // still held, and written by the next flush that works
    // Without a second failure the closing flush would succeed and put 900 on disk.
    powerCutAndRestart();
    EXPECT_EQ(S::getTotalMoneyNew(), 100);
}

TEST_F(SecureSaveTest, ValueTextsThatDoNotParseReadAsTheDefault) {
    const std::string cash(S::TOTAL_MONEY_NEW());
    const std::string auth(S::WILL_AUTH_GOOGLE());
    // SaveString writes two agreeing copies, so a default here comes from the parsing alone.
    // 99999999999 does not fit an int. -40 is returned as it is: reading cash at this level does
    // not clamp at zero.
    const std::pair<const char*, int> cashTexts[] = {
        {"lots", 0}, {"", 0}, {"99999999999", 0}, {"-40", -40}, {"12", 12}};
    for (auto [text, expected] : cashTexts) {
        SaveHelper::SaveString(cash, text);
        EXPECT_EQ(S::getTotalMoneyNew(), expected) << text;
    }
    // "0" does not count as false; only the word false does, in either case. Texts that are no
    // flag fall back to the default, which is true for this one.
    const std::pair<const char*, bool> flagTexts[] = {
        {"yes", true}, {"0", true}, {"false", false}, {"FALSE", false}};
    for (auto [text, expected] : flagTexts) {
        SaveHelper::SaveString(auth, text);
        EXPECT_EQ(S::getWillAuthGoogle(), expected) << text;
    }
    SaveHelper::SaveFloat("someReal", 0.25f);
    EXPECT_EQ(SaveHelper::LoadFloat("someReal", 9.0f), 0.25f);
    // An infinite number is refused and the call says so by returning false. The earlier 0.25
    // stays readable.
    EXPECT_FALSE(SaveHelper::SaveFloat("someReal", INFINITY));
    EXPECT_EQ(SaveHelper::LoadFloat("someReal", 9.0f), 0.25f);
    EXPECT_EQ(SaveHelper::LoadString("never", "dflt"), "dflt");
}

TEST_F(SecureSaveTest, TheFirstStartStoresTheFirstPlayedDateAndLaterStartsKeepIt) {
    const DateTime year2000 = *DateTime::fromCivil(2000, 1, 1);
    // The start-up rule: a date before 2000 means none was stored yet.
    auto startUp = [&] {
        // The default of 1990 lies before 2000, so a first start writes the current time. A later
        // start finds a stored date after 2000 and leaves it alone.
        if (S::getFirstPlayedDate() < year2000) S::saveFirstPlayedDate(DateTime::nowLocal());
    };
    startUp();
    const DateTime written = S::getFirstPlayedDate();
    EXPECT_EQ(written.kind, DateKind::Local);
    EXPECT_GE(written, year2000);

    restart();
    EXPECT_EQ(S::getFirstPlayedDate(), written);
    startUp();
    // This second restart follows another start-up, so a rule that wrote the date each time would
    // be caught by the comparison after it.
    restart();
    EXPECT_EQ(S::getFirstPlayedDate(), written);
    // The date is found in the persistent unit in the form dateToStoredText gives, with no cipher
    // and no control copy.
    EXPECT_EQ(zuStorage::persistent().GetString(S::FIRST_PLAYED_DATE()), dateToStoredText(written));
}

TEST_F(SecureSaveTest, AStoredDateThatIsNoDateReadsAsNineteenNinety) {
    for (const char* text : {"", "soon", "12 ", "99999999999999999999", "3155378976000000000"}) {
        // Writing through the persistent unit bypasses saveFirstPlayedDate, which takes a date and
        // so could not store such texts.
        zuStorage::persistent().Set(S::FIRST_PLAYED_DATE(), text, true);
        EXPECT_EQ(S::getFirstPlayedDate(), DateTime::fromCivil(1990, 1, 1)) << text;
    }
}

TEST_F(SecureSaveTest, WithoutAUsableConfigurationNothingIsReadOrWritten) {
    S::saveTotalMoneyNew(800, true);
    S::saveHasCar2(true, true);
    const Values before = fileValues();

    // An empty configuration stands for a product file that could not be used. With no cipher keys
    // or identifiers, getters return their defaults and saves are dropped.
    SaveConfig::setCurrent(std::nullopt);
    EXPECT_EQ(S::getTotalMoneyNew(), 0);
    EXPECT_FALSE(S::getHasCar2());
    S::saveTotalMoneyNew(5, true);
    S::saveHasCar2(false, true);
    S::saveFirstPlayedDate();
    // The values on disk must stay exactly as they were. Even the plain date is not written, since
    // its identifier also belongs to the configuration.
    EXPECT_EQ(storeValues(), before);
    EXPECT_TRUE(loggedContaining("no save configuration"));

    SaveConfig::reset();  // the product file again
    // The amounts saved before are readable again, which shows that the time without a
    // configuration did them no harm.
    EXPECT_EQ(S::getTotalMoneyNew(), 800);
    EXPECT_TRUE(S::getHasCar2());
}

// ---- The product configuration -------------------------------------------------------------------------

class SaveConfigTest : public save_test::SaveFixture {
protected:
    std::optional<SaveConfig> loadText(const std::string& text) {
        fs::path file = dataFolder() / "product.json";
        // The stream is a temporary and closes at the end of this statement, so the text is fully
        // on disk before load opens the file. Each call replaces the previous content.
        std::ofstream(file) << text;
        return SaveConfig::load(file);
    }
    // Builds a product file in which four parts can be varied and the rest is valid. The extra
    // "ads" object stands for settings of other parts, which load has to tolerate.
    static std::string productText(const std::string& valueKey, const std::string& alphabet,
                                   const std::string& timesPlayed, const std::string& hasCar4) {
        return R"({"save": {"cipher": {"valueKey": ")" + valueKey +
               R"(", "controlKey": "mthkzzote", "alphabet": ")" + alphabet +
               R"("}, "identifiers": {"TIMES_PLAYED": ")" + timesPlayed +
               R"(", "TOTAL_MONEY_NEW": "oq1p7q3sn5r2", "HAS_CAR_1": "7c41758o70j5", "HAS_CAR_2": "e3n9z26raqjq",
               "HAS_CAR_3": "knutmtb6gryb", "HAS_CAR_4": ")" +
               hasCar4 + R"(", "AGREEMENT": "tfyy7isxhxct",
               "WILL_AUTH_GOOGLE": "xazdhyaog5ee", "FIRST_PLAYED_DATE": "e4e9qzub00lw"}}, "ads": {"other": 1}})";
    }
    static constexpr const char* kAlphabet =
        "rfQSMpYv56nxNe_wOsjC1cg4IFVlyWJ-38DHubZoXA0htmdiLaq2ERGP7UKzTB9k=";
};

TEST_F(SaveConfigTest, TheShippedConfigurationIsComplete) {
    const SaveConfig* c = SaveConfig::current();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->alphabet.size(), 65u);
    EXPECT_EQ(c->TIMES_PLAYED.size(), 11u);
    // This text is the baseline for the refusals in the next test: it is accepted as it stands, so
    // a refusal there comes from the part that was changed.
    EXPECT_TRUE(loadText(productText("ojogsvsks", kAlphabet, "vcthywra07q", "crh94q04ddhz")));
}

TEST_F(SaveConfigTest, AConfigurationOfTheWrongFormIsRefused) {
    const std::string good = "ojogsvsks";
    // The cases built with productText each break one rule. For "a symbol twice", 63 symbols
    // between two r's keep the length at 65, so only the repetition is wrong. The repeated
    // identifier equals that of HAS_CAR_3. The deep nesting must end in a refusal, not an
    // exhausted stack. The 2097152 trailing spaces are legal JSON, which leaves size as the only
    // reason to refuse.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{"},
        {"no save object", R"({"ads": {}})"},
        {"key of 8 letters", productText("ojogsvsk", kAlphabet, "vcthywra07q", "crh94q04ddhz")},
        {"key with a capital", productText("Ojogsvsks", kAlphabet, "vcthywra07q", "crh94q04ddhz")},
        {"both keys the same", productText("mthkzzote", kAlphabet, "vcthywra07q", "crh94q04ddhz")},
        {"64 symbols", productText(good, std::string(kAlphabet).substr(1), "vcthywra07q", "crh94q04ddhz")},
        {"a symbol twice",
         productText(good, "r" + std::string(kAlphabet).substr(1, 63) + "r", "vcthywra07q", "crh94q04ddhz")},
        {"identifier too long", productText(good, kAlphabet, "vcthywra07qq", "crh94q04ddhz")},
        {"identifier with a capital", productText(good, kAlphabet, "vcthywrA07q", "crh94q04ddhz")},
        {"identifier repeated", productText(good, kAlphabet, "vcthywra07q", "knutmtb6gryb")},
        {"nested without end", R"({"save": {"cipher": )" + std::string(100000, '[')},
        {"larger than a product file",
         productText(good, kAlphabet, "vcthywra07q", "crh94q04ddhz") + std::string(2 << 20, ' ')},
    };
    for (const auto& [what, text] : cases) {
        EXPECT_FALSE(loadText(text)) << what;
    }
    EXPECT_FALSE(SaveConfig::load(dataFolder() / "missing.json"));
}

}  // namespace
