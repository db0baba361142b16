#include "save/XOREncryptionDecryption.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Random.h"
#include "save/SaveConfig.h"
#include "save/StringEncryptor.h"

namespace {

using X = XOREncryptionDecryption;

class CipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveConfig::reset();
        ASSERT_NE(SaveConfig::current(), nullptr);
        keyA = SaveConfig::current()->valueKey;
        keyB = SaveConfig::current()->controlKey;
    }
    void TearDown() override { SaveConfig::reset(); }
    std::string keyA, keyB;
};

TEST_F(CipherTest, StoredTextsRoundTripInTwoSymbolsPerCharacter) {
    const std::string texts[] = {"",
                                 "0",
                                 "-1",
                                 "-2147483648",
                                 "2147483647",
                                 "300",
                                 "True",
                                 "False",
                                 "0.75",
                                 "1e-05",
                                 "-3.5",
                                 "3.4028235e+38",
                                 "oq1p7q3sn5r2",
                                 "vcthywra07q",
                                 "a longer text than either key is long"};
    for (const std::string& key : {keyA, keyB}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(key + " / " + text);
            std::string code = X::Encode(text, key);
            EXPECT_EQ(code.size(), 2 * text.size());
            EXPECT_EQ(X::Decode(code, key), text);
        }
    }
    EXPECT_NE(StringEncryptor::EncryptStr("True"), StringEncryptor::EncryptStrControl("True"));
}

// Worked by hand from the shipped alphabet
//   rfQSMpYv56nxNe_wOsjC1cg4IFVlyWJ-38DHubZoXA0htmdiLaq2ERGP7UKzTB9k=
// (index 0 is 'r'). "0" with key A "ojogsvsks" (length 9): '0' 0x30 XOR 'o' 0x6F = 0x5F, + 9 = 0x68
// = 0110 1000; group 0 is 6 -> symbol 6*4+0 = 24 'I'; group 1 is 8 -> symbol 8*4+1 = 33 '8'.
// "True": 'T'^'o' = 0x3B +9 = 0x44 -> 16 'O', 17 's'; 'r'^'j' = 0x18 +9 = 0x21 -> 2*4+2 = 10 'n',
// 1*4+3 = 7 'v'; 'u'^'o' = 0x1A +9 = 0x23 -> 8 '5', 13 'e'; 'e'^'g' = 0x02 +9 = 0x0B -> 2 'Q', 47 'i'.
// "0" with key B "mthkzzote": 0x30 ^ 0x6D = 0x5D, +9 = 0x66 -> 24 'I', 25 'F'.
TEST_F(CipherTest, KnownVectorsOfTheShippedMaterial) {
    ASSERT_EQ(keyA, "ojogsvsks");
    ASSERT_EQ(keyB, "mthkzzote");
    EXPECT_EQ(StringEncryptor::EncryptStr("0"), "I8");
    EXPECT_EQ(StringEncryptor::EncryptStr("True"), "Osnv5eQi");
    EXPECT_EQ(StringEncryptor::EncryptStrControl("0"), "IF");
    EXPECT_EQ(StringEncryptor::DecryptStr("Osnv5eQi"), "True");
    EXPECT_EQ(StringEncryptor::DecryptStrControl("IF"), "0");
}

TEST_F(CipherTest, BinaryDigitHelpers) {
    const std::tuple<int, int, const char*> toBinary[] = {
        {5, 8, "00000101"}, {0, 4, "0000"},       {-3, 4, "0000"},
        {16, 4, "10000"},   {255, 8, "11111111"}, {1, 0, "1"},
    };
    for (auto [value, length, digits] : toBinary) EXPECT_EQ(X::DecToBinary(value, length), digits) << value;
    const std::pair<const char*, int> toValue[] = {{"0110", 6}, {"", 0}, {"11111111", 255}, {"1x1", 5}};
    for (auto [digits, value] : toValue) EXPECT_EQ(X::BinToDec(digits), value) << digits;
    EXPECT_EQ(X::BinToDec(std::string(40, '1')), 0x7FFFFFFF);
}

TEST_F(CipherTest, AlphabetLookups) {
    EXPECT_EQ(X::GetB64FromN(0), "r");
    EXPECT_EQ(X::GetB64FromN(63), "k");
    EXPECT_EQ(X::GetB64FromN(64), "=");
    EXPECT_EQ(X::GetB64FromN(65), "");
    EXPECT_EQ(X::GetB64FromN(-1), "");
    EXPECT_EQ(X::GetNFromB64('r'), 0);
    EXPECT_EQ(X::GetNFromB64('='), 64);
    EXPECT_EQ(X::GetNFromB64('!'), -1);
    EXPECT_EQ(X::GetNFromB64('\0'), -1);
}

TEST_F(CipherTest, DecodingTextNoEncoderMadeStaysWithinIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"I8I", "0"},  // an odd last symbol is dropped
        {"I", ""},
        {"", ""},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(X::Decode(code, keyA), text) << code;

    // Padding, foreign symbols, bytes past ASCII, NUL: one byte per symbol pair, whatever they are.
    const std::string foreign[] = {"==",           "====",
                                   "=I8=",         "!!!!",
                                   "I\x01",        std::string("\0\0", 2),
                                   "\xff\xfe\xfd", "I8I8I8I8I8I8I8I8I8I8I"};
    for (const std::string& code : foreign) EXPECT_EQ(X::Decode(code, keyA).size(), code.size() / 2);

    eng::Random random(7);
    for (int round = 0; round < 200; ++round) {
        std::string code(static_cast<size_t>(random.range(0, 40)), ' ');
        for (char& c : code) c = static_cast<char>(random.range(0, 256));
        EXPECT_EQ(X::Decode(code, keyB).size(), code.size() / 2);
    }
}

TEST_F(CipherTest, TextsThatWouldOverflowAByteAreNotEncoded) {
    // 0x90 XOR 'o' = 0xFF, + 9 would need a ninth binary digit.
    EXPECT_FALSE(X::CanEncode("\x90", keyA));
    EXPECT_EQ(X::Encode("\x90", keyA), "");
    EXPECT_FALSE(X::CanEncode("x", ""));
    EXPECT_EQ(X::Encode("x", ""), "");
    EXPECT_EQ(X::Decode("I8", ""), "");
    // Most bytes past ASCII are fine: an accented letter in UTF-8.
    EXPECT_EQ(X::Decode(X::Encode("é", keyA), keyA), "é");
}

}  // namespace
