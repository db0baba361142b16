/*
 * Turns bytes into printable symbols and back. Encode XORs each byte with the repeating key, adds
 * the key length and writes the sum as two symbols of the configured alphabet; Decode reverses
 * those steps. Encode checks its input through CanEncode, whereas Decode accepts damaged text and
 * returns wrong bytes, so noticing damage is left to the caller.
 */
#include "save/XOREncryptionDecryption.h"

#include "engine/base/Log.h"
#include "save/SaveConfig.h"

namespace {

std::string_view alphabet() {
    const SaveConfig* config = SaveConfig::current();
    return config ? std::string_view(config->alphabet) : std::string_view();
}

// Symbol values run 0..63; the alphabet's last symbol is the padding and is never produced.
constexpr int SYMBOL_VALUES = 64;

}  // namespace

bool XOREncryptionDecryption::CanEncode(std::string_view data, std::string_view key) {
    // Also keeps the modulo below from dividing by zero.
    if (key.empty()) return false;
    const int length = static_cast<int>(key.size());
    for (size_t i = 0; i < data.size(); ++i) {
        int v =
            (static_cast<unsigned char>(data[i]) ^ static_cast<unsigned char>(key[i % key.size()])) + length;
        // The sum must fit the 8 bits that Encode splits in two. With a 16-byte key an XOR of 239
        // gives 255 and passes, while 240 gives 256 and is refused.
        if (v > 255) return false;
    }
    return true;
}

std::string XOREncryptionDecryption::Encode(std::string_view data, std::string_view key) {
    const std::string_view symbols = alphabet();
    if (symbols.size() <= SYMBOL_VALUES) {
        eng::logError("Cipher: no alphabet configured; nothing encoded");
        return {};
    }
    if (!CanEncode(data, key)) {
        eng::logError("Cipher: a text of {} bytes cannot be encoded with this key; nothing encoded",
                      data.size());
        return {};
    }
    const int length = static_cast<int>(key.size());
    std::string out;
    out.reserve(data.size() * 2);
    for (size_t i = 0; i < data.size(); ++i) {
        int v =
            (static_cast<unsigned char>(data[i]) ^ static_cast<unsigned char>(key[i % key.size()])) + length;
        // The 8 binary digits of v as two 4-digit groups; group j becomes symbol g * 4 + (j mod 4).
        const size_t j = i * 2;
        // Byte 65 under key "key" (107, length 3): 65 ^ 107 = 42, plus 3 is 45, groups 2 and 13,
        // so symbols 2 * 4 + 0 = 8 and 13 * 4 + 1 = 53.
        out += symbols[static_cast<size_t>((v >> 4) * 4) + j % 4];
        out += symbols[static_cast<size_t>((v & 15) * 4) + (j + 1) % 4];
    }
    return out;
}

std::string XOREncryptionDecryption::Decode(std::string_view data, std::string_view key) {
    if (key.empty()) return {};
    const int length = static_cast<int>(key.size());
    auto groupAt = [&](size_t j) {
        // A symbol outside the alphabet gives -1, which ends up as group 0.
        int n = GetNFromB64(data[j]);
        int g = (n - static_cast<int>(j % 4)) / 4;  // rounds toward zero, as the encoder's inverse
        return (g < 0 || g > 15) ? 0 : g;
    };
    std::string out;
    out.reserve(data.size() / 2);
    // Two symbols make one byte; an odd one left at the end is ignored.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const int b = groupAt(i) * 16 + groupAt(i + 1);
        // Symbols 8 and 53 give groups 2 and 13, b = 45, and (45 - 3) ^ 107 = 65 again. Damaged
        // input can make b - length negative; the mask below cuts it to a byte.
        const int code = (b - length) ^ static_cast<unsigned char>(key[(i / 2) % key.size()]);
        out += static_cast<char>(static_cast<unsigned char>(code & 0xFF));
    }
    return out;
}

std::string XOREncryptionDecryption::DecToBinary(int value, int length) {
    std::string digits;
    // Digits are gathered lowest first, padded, then reversed: 6 with length 8 goes "011",
    // "01100000", "00000110". Longer values are not cut, and negative ones count as 0.
    for (unsigned v = value > 0 ? static_cast<unsigned>(value) : 0u; v > 0; v >>= 1)
        digits += (v & 1) ? '1' : '0';
    while (static_cast<int>(digits.size()) < length) digits += '0';
    return std::string(digits.rbegin(), digits.rend());
}

int XOREncryptionDecryption::BinToDec(std::string_view Binary) {
    unsigned value = 0;
    // Any character but '1' counts as 0. The mask keeps the low 31 bits, so the result is never
    // negative.
    for (char c : Binary) value = ((value << 1) | (c == '1' ? 1u : 0u)) & 0x7FFFFFFFu;
    return static_cast<int>(value);
}

std::string XOREncryptionDecryption::GetB64FromN(int n) {
    const std::string_view symbols = alphabet();
    // The bound is the whole alphabet, so the padding symbol can be returned too.
    if (n < 0 || static_cast<size_t>(n) >= symbols.size()) return {};
    return std::string(1, symbols[static_cast<size_t>(n)]);
}

int XOREncryptionDecryption::GetNFromB64(char n) {
    const std::string_view symbols = alphabet();
    size_t at = symbols.find(n);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}
