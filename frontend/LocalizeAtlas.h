#pragma once
// The game's texts in the player's language. When the component is created it fixes the language: the
// stored choice (SaveGameManager "language"), or on the very first start the device's language, which is
// then stored and never consulted again. The class-wide getters return the text of a label key in that
// language, with "%1".."%4" replaced by their arguments.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

class LocalizeAtlas : public eng::Component {
public:
    void awake() override;

    // Fixes the current language as described above. Loads the tables from "localization/" under the
    // asset roots first if the program has not loaded any.
    static void chooseLanguage();
    // The table name for a device locale ("pt_BR" -> "Brazilian_Portuguese"; "ja", "" -> "English").
    static std::string languageForLocale(std::string_view locale);

    // Replaces every "%1" with the first argument, then every "%2" with the second, and so on.
    static std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args);
    // The text of any label key in the current language, placeholders filled.
    static std::string getLabel(std::string_view key, std::initializer_list<std::string_view> args = {});

    static std::string getLoadingLabel();           // "label_loading"
    static std::string getGoLabel();                // "label_go"
    static std::string getRewardLabel(int reward);  // "label_reward", %1 = reward
    static std::string getVungleNoRewardLabel();    // "label_vungle_no_reward"
    static std::string getWaitingLabel();           // "label_waiting"
    // "label_mail_subject" in Turkish; the fixed English subject in every other language.
    static std::string getMailSubjectLabel();
};
