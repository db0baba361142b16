#pragma once
// The two ciphers of a protected value: the value copy under key A, the control copy under key B
// (both from SaveConfig). Without a configuration every call gives "".
#include <string>
#include <string_view>

class StringEncryptor {
public:
    static std::string EncryptStr(std::string_view valueStr);
    static std::string DecryptStr(std::string_view valueStr);
    static std::string EncryptStrControl(std::string_view valueStr);
    static std::string DecryptStrControl(std::string_view valueStr);
};
