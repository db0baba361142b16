#pragma once
// The save game's part of the product configuration (assets/config/product.json, object "save"): the
// cipher material of the protected values and the opaque identifiers of a few stored values.
//
// These values must never change once a build has shipped: every protected value on a player's device
// is enciphered with them and stored under them, so new values would make every save read as empty.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct SaveConfig {
    std::string valueKey;    // key A: 9 lower-case letters, enciphers the value copy
    std::string controlKey;  // key B: 9 lower-case letters, enciphers the control copy
    std::string
        alphabet;  // 64 distinct printable ASCII symbols for the values 0..63, then the padding symbol

    // Identifiers: TIMES_PLAYED has 11 lower-case letters and digits, the others 12; all distinct.
    std::string TIMES_PLAYED;
    std::string TOTAL_MONEY_NEW;
    std::string HAS_CAR_1, HAS_CAR_2, HAS_CAR_3, HAS_CAR_4;
    std::string AGREEMENT;
    std::string WILL_AUTH_GOOGLE;
    std::string FIRST_PLAYED_DATE;

    // Reads and checks a product configuration file. A missing file, bad JSON or a value of the wrong
    // form is logged (naming the file and the value) and gives nullopt.
    static std::optional<SaveConfig> load(const std::filesystem::path& file);
    // The same checks on the file's text; `name` stands for the file in the log line.
    static std::optional<SaveConfig> parse(std::string_view text, const std::string& name);

    // The configuration in use: loaded on first use from "config/product.json" under the asset roots.
    // Null when it could not be loaded; the save layers then keep every protected value at its default and
    // refuse to write any, so that nothing already saved is overwritten with other material.
    static const SaveConfig* current();
    // Installs a configuration (the program at start, tests); nullopt means "none usable".
    static void setCurrent(std::optional<SaveConfig> config);
    // Forgets the installed configuration; the next current() loads the product file again.
    static void reset();
};
