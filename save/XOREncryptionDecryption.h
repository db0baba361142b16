#pragma once
// The text cipher of the protected values. Each character is XORed with a key character, raised by the
// key length, and written as two symbols of a 64-symbol alphabet (one per 4-bit half, the symbol's place
// in the alphabet also encoding the half's position modulo 4). The alphabet is product configuration
// (SaveConfig); the 65th symbol is padding and is never emitted.
//
// Texts are handled as bytes. Only texts where every byte satisfies (byte XOR key byte) + key length
// <= 255 can be encoded; the texts the game stores (identifiers, decimal numbers, "True", "False") always
// can. Decoding accepts any text and never reads outside it.
#include <string>
#include <string_view>

class XOREncryptionDecryption {
public:
    // Two symbols per byte of `data`; "" for the empty text. Text that cannot be encoded (see above), an
    // empty key or a missing alphabet gives "" and a log line; check with CanEncode first.
    static std::string Encode(std::string_view data, std::string_view key);
    // One byte per two symbols (a last odd symbol is dropped). A symbol outside the alphabet, or one whose
    // value would leave 0..15 (the padding symbol, a symbol at the wrong position), counts as 0.
    static std::string Decode(std::string_view data, std::string_view key);
    static bool CanEncode(std::string_view data, std::string_view key);

    // The binary digits of `value`, most significant first, no leading zeros (none for a value below 1),
    // left-padded with "0" to `length` digits. Longer results are not cut.
    static std::string DecToBinary(int value, int length);
    // The value of a text of binary digits; any character other than '1' counts as a 0 digit, and only
    // the last 31 digits count.
    static int BinToDec(std::string_view Binary);
    // The alphabet symbol at index n (0..64) as a one-character text; "" outside.
    static std::string GetB64FromN(int n);
    // The index of a character in the alphabet (the padding symbol is 64); -1 when absent.
    static int GetNFromB64(char n);
};
