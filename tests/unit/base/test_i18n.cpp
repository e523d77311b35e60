// The choice of language and the catalogue lookup: the environment's locale, LANGUAGE and the
// setting decide; English is found whether or not the locale is installed.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/i18n.h"

namespace {

struct ChoiceCase {
    const char* name;
    LocaleEnv env;  // LC_ALL, LC_MESSAGES, LANG, LANGUAGE
    const char* setting;
    const char* want;
};

const ChoiceCase kChoices[] = {
    {"NothingSet", {"", "", "", ""}, "auto", "ja"},
    {"CLocale", {"", "", "C", ""}, "auto", "ja"},
    {"PosixLocale", {"", "", "POSIX", ""}, "auto", "ja"},
    {"CUtf8Locale", {"", "", "C.UTF-8", ""}, "auto", "ja"},
    // gettext reads no LANGUAGE in the C locale, and neither does the choice.
    {"CLocaleIgnoresLanguage", {"", "", "C", "en"}, "auto", "ja"},
    {"JapaneseLocale", {"", "", "ja_JP.UTF-8", ""}, "auto", "ja"},
    {"JapaneseWithoutCodeset", {"", "", "ja_JP", ""}, "auto", "ja"},
    {"EnglishLocale", {"", "", "en_US.UTF-8", ""}, "auto", "en"},
    {"GermanLocale", {"", "", "de_DE.UTF-8", ""}, "auto", "en"},
    {"LcAllOverLang", {"C", "", "de_DE.UTF-8", ""}, "auto", "ja"},
    {"LcAllEnglishOverJapaneseLang", {"en_GB.UTF-8", "", "ja_JP.UTF-8", ""}, "auto", "en"},
    {"LcMessagesOverLang", {"", "ja_JP.UTF-8", "de_DE.UTF-8", ""}, "auto", "ja"},
    {"LcAllOverLcMessages", {"de_DE.UTF-8", "ja_JP.UTF-8", "", ""}, "auto", "en"},
    {"LanguageFirstKnownEntry", {"", "", "de_DE.UTF-8", "fr:ja_JP:en"}, "auto", "ja"},
    {"LanguageOverJapaneseLocale", {"", "", "ja_JP.UTF-8", "en_GB"}, "auto", "en"},
    {"LanguageOfNoCatalogueFallsToLocale", {"", "", "ja_JP.UTF-8", "fr:de"}, "auto", "ja"},
    {"SettingJapaneseInEnglishLocale", {"", "", "en_US.UTF-8", "en"}, "ja", "ja"},
    {"SettingEnglishInCLocale", {"C", "", "C", ""}, "en", "en"},
    {"SettingEnglishInJapaneseLocale", {"ja_JP.UTF-8", "", "", "ja"}, "en", "en"},
    {"UnknownSettingCountsAsAuto", {"", "", "de_DE.UTF-8", ""}, "fr", "en"},
    {"UnknownSettingInCLocale", {"", "", "C", ""}, "", "ja"},
};

TEST(LanguageChoice, LocaleLanguageAndSettingTable) {
    for (const ChoiceCase& c : kChoices) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose_language(c.setting, c.env), c.want);
    }
}

// Each test leaves the locale, the environment and the language as it found them.
class CatalogueTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* v : kVars) saved_.push_back(get(v));
        set_catalogue_folder(PELTO_LOCALE_DIR);
    }
    void TearDown() override {
        use_language("ja");
        for (size_t i = 0; i < std::size(kVars); ++i) put(kVars[i], saved_[i]);
        std::setlocale(LC_ALL, "");
    }
    static std::optional<std::string> get(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void put(const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    }
    // The process starts in this environment, as a program's setlocale(LC_ALL, "") takes it.
    static void start_in(const char* lang, const char* language = nullptr) {
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", lang, 1);
        put("LANGUAGE", language ? std::optional<std::string>(language) : std::nullopt);
        std::setlocale(LC_ALL, "");
    }
    static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(CatalogueTest, EnglishIsFoundWhateverLocaleTheProcessRunsIn) {
    // ja_JP and de_DE need not be installed: the choice and the lookup must not depend on it.
    for (const char* lang : {"C", "ja_JP.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(lang);
        start_in(lang, "ja");
        use_language("en");
        EXPECT_EQ(current_language(), "en");
        EXPECT_STREQ(tr("はい"), "Yes");
        EXPECT_EQ(tr_format("トレイ<%d>", 3), "Tray <3>");
        EXPECT_STREQ(tr("a text of no catalogue"), "a text of no catalogue");

        const char* ja = "はい";
        use_language("ja");
        EXPECT_EQ(current_language(), "ja");
        EXPECT_EQ(tr(ja), ja);  // the id itself, byte for byte
        EXPECT_EQ(tr_format("トレイ<%d>", 3), "トレイ<3>");
        // The player's own LANGUAGE is back for the programs the game starts.
        ASSERT_NE(std::getenv("LANGUAGE"), nullptr);
        EXPECT_STREQ(std::getenv("LANGUAGE"), "ja");
    }
}

TEST_F(CatalogueTest, AutomaticChoiceReadsThePlayersLanguageNotTheOneSetSince) {
    start_in("de_DE.UTF-8");
    use_language("en");
    // use_language set LANGUAGE=en; the environment as the player left it has none.
    EXPECT_EQ(LocaleEnv::current().language, "");
    use_language("ja");
    EXPECT_EQ(std::getenv("LANGUAGE"), nullptr);
}

TEST_F(CatalogueTest, ReorderedValuesOfTheTitle) {
    start_in("C");
    use_language("en");
    EXPECT_EQ(tr_format("pelto %s %d×%d %dﾋﾟｰｽ(%d×%d) 残り%dﾋﾟｰｽ  %d時%d分%ld秒", "a.jpg", 640, 480, 4, 2, 2, 3, 1,
                        2, 5L),
              "pelto a.jpg 640×480 · 4 pieces (2×2) · 3 left · 1:02:05");
}

TEST(CatalogueFolder, TheProgramsOwnFolderBeforeTheInstalledOne) {
    EXPECT_EQ(catalogue_folder(std::string(PELTO_LOCALE_DIR) + "/../", "../share/locale/"),
              std::string(PELTO_LOCALE_DIR) + "/../locale");
    EXPECT_EQ(catalogue_folder("/nonexistent/bin/", "../share/locale/"), "/nonexistent/bin/../share/locale/");
}

}  // namespace
