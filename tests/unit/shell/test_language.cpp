// The language popup and its commands, the game's texts in English, and the files that stay in
// one format whatever the language.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/i18n.h"
#include "base/messages.h"
#include "play/session.h"
#include "presentation/title.h"
#include "shell/menu.h"
#include "shell_fixture.h"

namespace {

// Reads the whole file in binary mode, so the two saved games are compared byte for byte, line
// endings included.
std::string read_all(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test starts and ends in Japanese, with the build's catalogues.
class LanguageTest : public ShellTest {
protected:
    // The catalogue folder and Japanese are set before ShellTest::SetUp, so the fixture is built
    // with Japanese as the current language.
    void SetUp() override {
        set_catalogue_folder(PELTO_LOCALE_DIR);
        use_language("ja");
        ShellTest::SetUp();
    }
    // Japanese is restored after the fixture is torn down, because the language is global state:
    // without this, a test that switched to English would leave English for the next one.
    void TearDown() override {
        ShellTest::TearDown();
        use_language("ja");
    }
};

// Uses default Settings only, with no fixture; bar[1] is the settings menu, whose last two items
// are a separator and then the language popup.
TEST(LanguageMenu, ThePopupEndsTheSettingsAndNamesEachLanguageInItsOwnWords) {
    const std::vector<MenuNode> bar = menu_bar(Settings{});
    ASSERT_GE(bar.size(), 2u);
    const MenuNode& popup = bar[1].items.back();
    EXPECT_EQ(bar[1].items[bar[1].items.size() - 2].kind, MenuKind::separator);
    EXPECT_EQ(popup.text, "Language / 言語");
    std::vector<std::pair<std::string, int>> items;
    for (const MenuNode& n : popup.items) items.emplace_back(n.text, n.id);
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{
                         {"自動 / Automatic", IDM_LANG_AUTO}, {"日本語", IDM_LANG_FIRST}, {"English", IDM_LANG_FIRST + 1}}));

    // Only the three listed languages map to a setting. Later numbers up to IDM_LANG_LAST, and
    // unrelated commands such as IDM_CLIP_BACK, give nullopt.
    const struct {
        int id;
        std::optional<std::string> setting;
    } commands[] = {{IDM_LANG_AUTO, "auto"}, {IDM_LANG_FIRST, "ja"}, {IDM_LANG_FIRST + 1, "en"},
                    {IDM_LANG_FIRST + 2, std::nullopt}, {IDM_LANG_LAST, std::nullopt}, {IDM_CLIP_BACK, std::nullopt}};
    for (const auto& c : commands) EXPECT_EQ(language_of_command(c.id), c.setting) << c.id;

    // For each setting, the loop checks every id from IDM_LANG_AUTO to IDM_LANG_LAST and expects
    // exactly one mark, on the matching item. For example, "en" marks IDM_LANG_FIRST + 1 and
    // nothing else.
    for (const auto& [setting, id] : {std::pair<const char*, int>{"auto", IDM_LANG_AUTO}, {"ja", IDM_LANG_FIRST},
                                      {"en", IDM_LANG_FIRST + 1}}) {
        Settings s;
        s.language = setting;
        MenuMarks marks;
        menu_check(s, marks);
        for (int i = IDM_LANG_AUTO; i <= IDM_LANG_LAST; ++i) EXPECT_EQ(marks.count(i), i == id ? 1u : 0u) << setting;
    }
}

// One command changes the setting, the current language, the frame's change count and the mark
// together, and the next main_menu() is already in English.
TEST_F(LanguageTest, TheCommandsSwitchTheTextsAtOnceAndTheSettingFollows) {
    commands_->run(IDM_LANG_FIRST + 1);
    EXPECT_EQ(s_.language, "en");
    EXPECT_EQ(current_language(), "en");
    EXPECT_EQ(frame_.language_changes, 1);
    EXPECT_TRUE(frame_.shown.count(IDM_LANG_FIRST + 1));
    std::vector<MenuNode> bar = main_menu();
    EXPECT_EQ(bar[0].text, "&File");
    EXPECT_EQ(bar[0].items[0].text, "&Open...\tCtrl+O");
    EXPECT_EQ(bar[1].items[0].items[0].text, "4 pieces");
    EXPECT_EQ(bar[1].items[1].items[0].text, "No scaling");
    EXPECT_EQ(bar[1].items[1].items[1].text, "200 pixels");

    // The restart question and its answer IDNO show that message boxes switch language too; the
    // puzzle stays as it was.
    start_game();
    host_.answer = IDNO;
    commands_->run(IDM_RESTART);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, "Start over from the beginning?");
    EXPECT_EQ(host_.boxes[0].caption, "Confirm");
    // The English title reads as follows for the fixture's 4×3 puzzle with 11 pieces left: name,
    // size, "12 pieces (4×3)", "11 left", then the time as h:mm:ss.
    retitle(*g_);
    EXPECT_EQ(win_.title, "pelto data/pic.bmp 400×300 · 12 pieces (4×3) · 11 left · 0:00:00");

    // The tests run in the C locale: automatic means Japanese.
    commands_->run(IDM_LANG_AUTO);
    // The setting keeps "auto" while the resolved language is "ja", and the frame hears of the
    // second change.
    EXPECT_EQ(s_.language, "auto");
    EXPECT_EQ(current_language(), "ja");
    EXPECT_EQ(main_menu()[0].text, "ﾌｧｲﾙ(&F)");
    retitle(*g_);
    EXPECT_EQ(win_.title, "pelto data/pic.bmp 400×300 12ﾋﾟｰｽ(4×3) 残り11ﾋﾟｰｽ  0時0分0秒");
    EXPECT_EQ(frame_.language_changes, 2);
}

// The first web entry names the Japanese guide, and it is opened while the language is Japanese.
TEST_F(LanguageTest, TheGuideEntryOpensTheGuideOfThePlayersLanguage) {
    std::ofstream("お読みください.txt") << "ja";
    commands_->run(int(IDM_WEB_FIRST));
    // The language changes but the file is unchanged, so the lookup for an English guide finds
    // nothing yet.
    use_language("en");
    // No English guide in the folder: the Japanese one, rather than nothing.
    commands_->run(int(IDM_WEB_FIRST));
    EXPECT_EQ(web_menu_items(s_)[0].text, "お読みください.txt");
    // Once ReadMe.txt exists, both the menu text and the opened file become the English guide.
    std::ofstream("ReadMe.txt") << "en";
    commands_->run(int(IDM_WEB_FIRST));
    EXPECT_EQ(web_menu_items(s_)[0].text, "ReadMe.txt");
    // Any other entry is shown and opened as written.
    s_.web[0] = "https://example.org/";
    commands_->run(int(IDM_WEB_FIRST));
    // Four opens in order: the Japanese guide twice (once in Japanese and once as the fallback in
    // English), then the English guide, then the literal address.
    EXPECT_EQ(host_.opened, (std::vector<std::string>{"お読みください.txt", "お読みください.txt", "ReadMe.txt",
                                                      "https://example.org/"}));
    // The setting itself stays as it is in the file.
    EXPECT_EQ(Settings{}.web[0], "お読みください.txt");
}

// The game is saved once under each language, and the settings text is taken under each, to show
// that neither depends on the texts of the current language.
TEST_F(LanguageTest, SavedGamesAndSettingsAreTheSameBytesInEitherLanguage) {
    start_game();
    use_language("en");
    ASSERT_TRUE(save_dt(*g_, "english.txt"));
    const std::string settings_en = settings_text(s_);
    use_language("ja");
    ASSERT_TRUE(save_dt(*g_, "japanese.txt"));
    EXPECT_EQ(read_all("english.txt"), read_all("japanese.txt"));
    EXPECT_EQ(settings_en, settings_text(s_));

    // Written in English, read in Japanese, and the other way round.
    for (const auto& [written, reader] : {std::pair<const char*, const char*>{"english.txt", "ja"}, {"japanese.txt", "en"}}) {
        use_language(reader);
        std::string picture;
        EXPECT_TRUE(load_check(written, picture)) << written;
        EXPECT_EQ(picture, "data/pic.bmp") << written;
    }
    // The streamed boxes[0] is evaluated only when the expectation fails, that is, when a box
    // exists, so it never indexes an empty vector.
    EXPECT_TRUE(host_.boxes.empty()) << host_.boxes[0].text;
}

}  // namespace
