/*
 * Feeds small JSON texts to Ads::Parse and checks how much damage each kind of bad input does. A
 * text that is no list at all gives a false result and an error message, an entry that is not an
 * object is left out of an otherwise good list, and a member of the wrong kind falls back to its
 * default while its entry stays. The remaining checks hold the limits on text length, nesting and
 * number of entries.
 */
#include "services/Ads.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The Android and iOS members carry different values, so a parser that swapped the two platforms
// would fail here.
TEST(Ads, EveryMemberIsReadWithItsKind) {
    auto list = Ads::Parse(R"({"ads": [{
        "enabledAndroid": true, "enabledIOS": true, "location": "main",
        "sourceMediaAndroid": "https://cdn/a.png", "sourceMediaIOS": "https://cdn/i.png", "localFile": "a.png",
        "linkAndroid": "market://details?id=x", "linkIOS": "https://apps/x", "adDelay": 30, "adDisplayCount": 2,
        "adRepeatEachDay": true, "adId": "harbor", "adType": "image", "appName": "Harbor Rush",
        "appBundleIdAndroid": "com.brevant.harborrush", "appBundleIdIOS": "id123"}]})");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->ads.size(), 1u);
    const Ad& a = list->ads[0];
    EXPECT_TRUE(a.enabledAndroid && a.enabledIOS && a.adRepeatEachDay);
    EXPECT_EQ(a.location, "main");
    EXPECT_EQ(a.sourceMediaAndroid, "https://cdn/a.png");
    EXPECT_EQ(a.sourceMediaIOS, "https://cdn/i.png");
    EXPECT_EQ(a.localFile, "a.png");
    EXPECT_EQ(a.linkAndroid, "market://details?id=x");
    EXPECT_EQ(a.linkIOS, "https://apps/x");
    EXPECT_EQ(a.adDelay, 30);
    EXPECT_EQ(a.adDisplayCount, 2);
    EXPECT_EQ(a.adId, "harbor");
    EXPECT_EQ(a.adType, "image");
    EXPECT_EQ(a.appName, "Harbor Rush");
    EXPECT_EQ(a.appBundleIdAndroid, "com.brevant.harborrush");
    EXPECT_EQ(a.appBundleIdIOS, "id123");
}

TEST(Ads, MembersThatDoNotFitReadAsTheirDefaults) {
    struct Case {
        const char* member;  // the JSON of one member of an otherwise empty entry
        int adDelay;
        bool enabled;
        const char* adId;
    };
    // One character more than an entry's text member may hold, which makes it read as empty rather
    // than cut short.
    const std::string longText = std::string(Ad::MAX_TEXT + 1, 'a');
    // A number counts by its value, not its spelling: 30.0 is whole and reads as 30, while 30.5
    // reads as 0. -2147483649 is one below the smallest 32-bit int and also gives 0, yet -5 is
    // kept, so negative delays reach the caller.
    for (const Case& c :
         {Case{R"("adDelay": "30")", 0, false, ""}, Case{R"("adDelay": 30.0)", 30, false, ""},
          Case{R"("adDelay": 30.5)", 0, false, ""}, Case{R"("adDelay": 99999999999999999999)", 0, false, ""},
          Case{R"("adDelay": -2147483649)", 0, false, ""}, Case{R"("adDelay": -5)", -5, false, ""},
          Case{R"("adDelay": 1e308)", 0, false, ""}, Case{R"("adDelay": null)", 0, false, ""},
          Case{R"("enabledAndroid": "true")", 0, false, ""}, Case{R"("enabledAndroid": 1)", 0, false, ""},
          Case{R"("adId": 7)", 0, false, ""}, Case{R"("adId": ["x"])", 0, false, ""},
          Case{R"("adId": {"a": [[[[[[["deep"]]]]]]]})", 0, false, ""}}) {
        // Each bad member sits alone in its entry, and the entry must still be there afterwards
        // with the other fields at their defaults.
        auto list = Ads::Parse(std::string(R"({"ads": [{)") + c.member + "}]}");
        ASSERT_TRUE(list) << c.member;
        ASSERT_EQ(list->ads.size(), 1u) << c.member;
        EXPECT_EQ(list->ads[0].adDelay, c.adDelay) << c.member;
        EXPECT_EQ(list->ads[0].enabledAndroid, c.enabled) << c.member;
        EXPECT_EQ(list->ads[0].adId, c.adId) << c.member;
    }
    auto longId = Ads::Parse(R"({"ads": [{"adId": ")" + longText + R"("}]})");
    ASSERT_TRUE(longId);
    EXPECT_EQ(longId->ads[0].adId, "");
}

TEST(Ads, TextsThatAreNoListGiveNothingAndOddEntriesAreDropped) {
    for (const std::string& text :
         {std::string(""), std::string("not json"), std::string("[]"), std::string("{}"),
          std::string(R"({"ads": {}})"), std::string(R"({"ads": "[]"})"),
          std::string("{\"ads\": [{\"adId\": \"\xff\"}]}"), std::string(Ads::MAX_TEXT + 1, ' ')}) {
        // The byte 0xFF can't occur in UTF-8, so a single such character inside one adId rejects
        // the whole text, unlike a member of the wrong kind.
        std::string error;
        EXPECT_FALSE(Ads::Parse(text, &error)) << text.substr(0, 40);
        EXPECT_FALSE(error.empty());
    }
    // Of these six elements just the object survives; the object buried in ten arrays doesn't
    // count, because the element itself is an array.
    auto mixed = Ads::Parse(R"({"ads": [1, "x", null, [], {"adId": "kept"}, [[[[[[[[[[{}]]]]]]]]]]]})");
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->ads.size(), 1u);
    EXPECT_EQ(mixed->ads[0].adId, "kept");

    // Deep nesting costs no more than its length: 400 000 brackets parse and are dropped.
    std::string deep =
        R"({"ads": [{"adId": "a", "x": )" + std::string(400'000, '[') + std::string(400'000, ']') + "}]}";
    auto survived = Ads::Parse(deep);
    ASSERT_TRUE(survived);
    EXPECT_EQ(survived->ads[0].adId, "a");

    // Ten entries over the limit: the surplus is cut off and the list is still returned.
    std::string many = R"({"ads": [)";
    for (size_t i = 0; i < Ads::MAX_ENTRIES + 10; ++i) many += std::string(i ? "," : "") + "{}";
    EXPECT_EQ(Ads::Parse(many + "]}")->ads.size(), Ads::MAX_ENTRIES);
}

}  // namespace
