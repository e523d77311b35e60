// "ゲーム途中から再開" with a file that cannot be resumed: the player is told, and the game in
// play, its picture and the saved-game name stay as they were.
#include <sys/stat.h>

#include <fstream>

#include "base/messages.h"
#include "play/session.h"
#include "shell/menu.h"
#include "shell_fixture.h"

namespace {

using LoadGameCommand = ShellTest;

TEST_F(LoadGameCommand, AFileThatCannotBeResumedIsReportedAndTheGameGoesOn) {
    start_game();
    ASSERT_TRUE(save_dt(*g_, "good.txt"));
    std::ifstream in("good.txt", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    const std::string head = good.substr(0, good.find("width="));

    enum Kind { file, gone, pipe };
    struct Case {
        const char* name;
        Kind kind;
        std::string bytes;  // the content of a file
    } const cases[] = {
        {"text that is no saved game", file, "nothing here\n"},
        {"empty file", file, ""},
        {"a picture", file, std::string("BM\0\0\0\0\xFF\xFF", 8)},
        {"only the first lines of a saved game", file, head},
        {"a saved game cut short", file, good.substr(0, good.size() / 2)},
        {"a file that is gone", gone, ""},
        // Reading a pipe would wait for a writer for ever.
        {"a pipe", pipe, ""},
    };
    Jig* const jig = g_->jig.get();
    const int pmax = jig->pmax;
    const std::string picture = g_->picture_path;
    const int sv_piece_num = g_->session.sv_piece_num;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("chosen.txt");
        if (c.kind == file) std::ofstream("chosen.txt", std::ios::binary) << c.bytes;
        if (c.kind == pipe) {
            ASSERT_EQ(::mkfifo("chosen.txt", 0644), 0);
        }
        host_.boxes.clear();
        win_.posted.clear();
        host_.dialog_answers = {dir_ + "/chosen.txt"};
        commands_->run(IDM_LOAD_GAME);
        ASSERT_EQ(host_.boxes.size(), 1u);
        EXPECT_EQ(host_.boxes[0].text, "保存データが良くありません。\n最初からやり直してください。");
        EXPECT_EQ(host_.boxes[0].caption, "pelto 継続失敗");
        EXPECT_EQ(g_->jig.get(), jig);
        EXPECT_EQ(g_->jig->pmax, pmax);
        EXPECT_TRUE(g_->in_play());
        EXPECT_EQ(g_->picture_path, picture);
        EXPECT_EQ(g_->session.sv_piece_num, sv_piece_num);
        EXPECT_EQ(g_->savegame_file, "PELTODT.TXT");
        EXPECT_TRUE(win_.posted.empty());
        EXPECT_TRUE(browser_.calls.empty());
    }

    // A cancelled dialog says nothing; the saved game itself is resumed.
    host_.boxes.clear();
    host_.dialog_answers = {std::nullopt, dir_ + "/good.txt"};
    commands_->run(IDM_LOAD_GAME);
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_EQ(g_->jig.get(), jig);
    commands_->run(IDM_LOAD_GAME);
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_EQ(win_.posted, std::vector<int>{int(IDM_CONTINUE_GAME)});
    run_posted();
    EXPECT_TRUE(g_->in_play());
    EXPECT_EQ(g_->jig->pmax, pmax);
}

// The chosen file is read and checked once, when it is chosen: the resume posted after it takes
// the saved game as read then, even if the file changed in between.
TEST_F(LoadGameCommand, TheResumeTakesTheSavedGameAsReadWhenItWasChosen) {
    start_game();
    ASSERT_TRUE(save_dt(*g_, "good.txt"));
    const int pmax = g_->jig->pmax;
    host_.dialog_answers = {dir_ + "/good.txt"};
    commands_->run(IDM_LOAD_GAME);
    ASSERT_EQ(win_.posted, std::vector<int>{int(IDM_CONTINUE_GAME)});
    std::ofstream("good.txt", std::ios::binary | std::ios::trunc) << "nothing here\n";
    run_posted();
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_TRUE(g_->in_play());
    EXPECT_EQ(g_->jig->pmax, pmax);
}

}  // namespace

