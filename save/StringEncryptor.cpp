/*
 * Binds the XOR cipher to the two configured keys, one pair of methods for each. The key is looked
 * up on every call, so a text decodes only while the key that encoded it is still configured.
 */
#include "save/StringEncryptor.h"

#include "save/SaveConfig.h"
#include "save/XOREncryptionDecryption.h"

namespace {
// An empty key makes Encode and Decode return "", so the methods below need no check.
std::string_view valueKey() {
    const SaveConfig* c = SaveConfig::current();
    return c ? std::string_view(c->valueKey) : std::string_view();
}
std::string_view controlKey() {
    const SaveConfig* c = SaveConfig::current();
    return c ? std::string_view(c->controlKey) : std::string_view();
}
}  // namespace

std::string StringEncryptor::EncryptStr(std::string_view valueStr) {
    return XOREncryptionDecryption::Encode(valueStr, valueKey());
}
std::string StringEncryptor::DecryptStr(std::string_view valueStr) {
    return XOREncryptionDecryption::Decode(valueStr, valueKey());
}
std::string StringEncryptor::EncryptStrControl(std::string_view valueStr) {
    return XOREncryptionDecryption::Encode(valueStr, controlKey());
}
std::string StringEncryptor::DecryptStrControl(std::string_view valueStr) {
    return XOREncryptionDecryption::Decode(valueStr, controlKey());
}
