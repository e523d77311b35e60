// The main window's commands: new puzzles from a file or the clipboard, restart, counts and
// sizes for the next puzzle, the guide and background choices, web links and the saved game.
#include <functional>

#include "base/messages.h"
#include "play/session.h"
#include "shell/menu.h"
#include "shell_fixture.h"
#include "tests/unit/play/recording_sound.h"

namespace fs = std::filesystem;

using CommandTest = ShellTest;

TEST_F(CommandTest, OpenStartsANewPuzzleAndACancelKeepsThePictureAndTheGame) {
    start_game();
    Jig* before = g_->jig.get();
    host_.dialog_answers = {std::nullopt};
    commands_->run(IDM_FOPEN);
    EXPECT_EQ(g_->jig.get(), before);
    EXPECT_EQ(path_, "data/pic.bmp");
    EXPECT_EQ(browser_.calls, std::vector<std::string>{"close"});

    fs::copy_file("data/pic.bmp", "other.bmp");
    host_.dialog_answers = {dir_ + "/other.bmp"};
    commands_->run(IDM_FOPEN);
    EXPECT_EQ(path_, dir_ + "/other.bmp");
    EXPECT_EQ(s_.picture_dir, dir_);
    ASSERT_TRUE(g_->jig);
    EXPECT_TRUE(g_->jig->cutting());
    EXPECT_EQ(win_.posted, std::vector<int>{int(IDM_INIT_DISP)});
    run_posted();
    EXPECT_TRUE(g_->in_play());
}

TEST_F(CommandTest, RestartAsksFirstAndNeedsAPuzzle) {
    commands_->run(IDM_RESTART);
    EXPECT_TRUE(host_.boxes.empty());

    start_game();
    Jig* before = g_->jig.get();
    host_.answer = IDNO;
    commands_->run(IDM_RESTART);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, "始めからやり直しますか？");
    EXPECT_EQ(host_.boxes[0].caption, "確認");
    EXPECT_EQ(host_.boxes[0].type & 0xF, unsigned(MB_YESNO));
    EXPECT_EQ(g_->jig.get(), before);

    host_.answer = IDYES;
    commands_->run(IDM_RESTART);
    ASSERT_TRUE(g_->jig);
    EXPECT_TRUE(g_->jig->cutting());
    EXPECT_EQ(g_->jig->pmax, 12);
}

TEST_F(CommandTest, PieceCountAndStretchApplyToTheNextPuzzle) {
    commands_->menu_state();
    // No puzzle: the setting changes without a message.
    commands_->run(IDM_PIECE_FIRST + 3);  // 50
    EXPECT_EQ(s_.piece_num, 50);
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_TRUE(frame_.shown.count(IDM_PIECE_FIRST + 3));

    s_.piece_num = 12;
    start_game();
    const int updates = frame_.mark_updates;
    s_.piece_num = 100;
    commands_->run(216);  // 100 again: nothing at all
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_EQ(frame_.mark_updates, updates);

    commands_->run(211);  // 4 during play
    EXPECT_EQ(s_.piece_num, 4);
    EXPECT_EQ(g_->jig->pmax, 12);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, "次回より有効となります。");
    EXPECT_EQ(host_.boxes[0].caption, "設定");

    commands_->run(IDM_STRETCH_FIRST + 2);  // 300
    EXPECT_EQ(s_.stretch_size, 300);
    EXPECT_EQ(host_.boxes.size(), 2u);
    EXPECT_TRUE(frame_.shown.count(IDM_STRETCH_FIRST + 2));
}

TEST_F(CommandTest, SimpleSettingsAndTheirMarks) {
    struct Case { int id; int Settings::*field; int want; } cases[] = {
        {IDM_KAITEN, &Settings::rotation, 234},   {IDM_KAITEN_NASI, &Settings::rotation, 235},
        {IDM_KAITEN_90, &Settings::rotation, 236}, {IDM_HANTEN_NASI, &Settings::flip, 0},
        {IDM_HANTEN, &Settings::flip, 1},      {IDM_SOUND_ON, &Settings::sound, 1},
        {IDM_SOUND_OFF, &Settings::sound, 0},
    };
    for (const Case& c : cases) {
        commands_->run(c.id);
        EXPECT_EQ(s_.*c.field, c.want) << c.id;
        EXPECT_TRUE(frame_.shown.count(c.id)) << c.id;
    }
}

// 表示倍率: the board shows the chosen zoom around the window's centre, the setting keeps it,
// and the menu marks it.
TEST_F(CommandTest, ZoomCommandsSetTheBoardsZoom) {
    start_game();
    for (const int id : {int(IDM_ZOOM_FIRST) + 2, int(IDM_ZOOM_FIRST), int(IDM_ZOOM_LAST), int(IDM_ZOOM_FIRST) + 4}) {
        commands_->run(id);
        EXPECT_EQ(g_->desk.zoom.percent, *zoom_of(id)) << id;
        EXPECT_EQ(s_.zoom, *zoom_of(id)) << id;
        EXPECT_TRUE(frame_.shown.count(id)) << id;
    }
}

// Once sound effects are off nothing reaches the sound device, not even a stop: switching them
// off must silence a looping sound there and then.
TEST_F(CommandTest, SwitchingSoundOffSilencesWhatPlays) {
    RecordingSound rec;
    g_->sound = &rec;
    g_->sound_table = sounds_named_after_events();
    g_->sound_table.slot(SND_START).loop = 1;
    commands_->run(IDM_SOUND_ON);
    g_->play_sound(SND_START);
    ASSERT_EQ(g_->board.looping_sound, 1);
    commands_->run(IDM_SOUND_OFF);
    // The device hears of each switch, so it can open its output ahead of the first sound.
    EXPECT_EQ(rec.files(), (std::vector<std::string>{"on", "start", "stop", "off"}));
    EXPECT_EQ(g_->board.looping_sound, 0);
    commands_->run(IDM_SOUND_OFF);  // already off: nothing more
    EXPECT_EQ(rec.calls.size(), 4u);
    g_->sound = nullptr;
}

TEST_F(CommandTest, GuideCommandsOpenAndCloseTheGuideWindow) {
    path_ = "data/pic.bmp";
    s_.guide_window = 0;
    commands_->run(IDM_IMAGE_OFF);  // already off: nothing
    EXPECT_EQ(frame_.mark_updates, 0);

    commands_->run(IDM_IMAGE_GUIDE);
    EXPECT_EQ(s_.guide, 1);
    EXPECT_EQ(s_.guide_window, 1);
    EXPECT_EQ(guide_.opens, 1);
    EXPECT_TRUE(frame_.shown.count(IDM_IMAGE_GUIDE));

    commands_->run(IDM_IMAGE_GUIDE_SHIFT);  // image already on: only the mode changes
    EXPECT_EQ(s_.guide, 2);
    EXPECT_EQ(guide_.opens, 1);

    commands_->run(IDM_IMAGE_OFF);
    EXPECT_EQ(s_.guide_window, 0);
    EXPECT_EQ(s_.guide, 0);
    EXPECT_FALSE(guide_.is_open());
    EXPECT_TRUE(frame_.shown.count(IDM_IMAGE_OFF));

    path_.clear();  // no picture: the mode is set, no window opens
    commands_->run(IDM_IMAGE_ON);
    EXPECT_EQ(s_.guide_window, 1);
    EXPECT_EQ(guide_.opens, 1);
}

TEST_F(CommandTest, ClipboardWithoutAPictureChangesNothing) {
    start_game();
    Jig* before = g_->jig.get();
    const std::string back = s_.back_img;
    for (int id : {IDM_CLIP_START, IDM_CLIP_BACK}) commands_->run(id);
    EXPECT_EQ(texts(), (std::vector<std::string>{"クリップボードに画像がコピーされていません。",
                                                 "クリップボードに画像がコピーされていません。"}));
    EXPECT_EQ(host_.boxes[0].caption, "通知");
    EXPECT_EQ(g_->jig.get(), before);
    EXPECT_EQ(path_, "data/pic.bmp");
    EXPECT_EQ(s_.back_img, back);
}

TEST_F(CommandTest, ClipboardPictureIsSavedUnderTheFirstFreeNameAndStartsAPuzzle) {
    start_game();
    host_.clip_size = std::pair{200, 150};
    std::ofstream("data/paste_0.bmp") << "taken";
    commands_->run(IDM_CLIP_START);
    EXPECT_EQ(path_, "data/paste_1.bmp");
    auto info = read_bmp_info("data/paste_1.bmp");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->w, 200);
    EXPECT_EQ(info->h, 150);
    EXPECT_EQ(info->bottom_left, host_.clip_colour);
    ASSERT_TRUE(g_->jig);
    EXPECT_TRUE(g_->jig->cutting());
    run_posted();
    EXPECT_TRUE(g_->in_play());
}

// A clipboard picture that cannot be written into the picture folder says why and leaves the
// game in play, its picture and the background as they were.
TEST_F(CommandTest, ClipboardPictureThatCannotBeSavedKeepsTheGame) {
    struct Case {
        const char* name;
        std::function<void()> prepare;  // makes the folder "data" unusable
    } cases[] = {
        {"every name taken", [] { for (int n = 0; n < 1000; ++n) std::ofstream("data/paste_" + std::to_string(n) + ".bmp") << "x"; }},
        {"no such folder", [this] { s_.picture_dir = "no-such-folder"; }},
        {"a file in place of the folder", [this] { std::ofstream("plain") << "x"; s_.picture_dir = "plain"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_fixture();
        start_game();
        Jig* before = g_->jig.get();
        const std::string back = s_.back_img;
        c.prepare();
        host_.clip_size = std::pair{20, 10};
        win_.posted.clear();
        commands_->run(IDM_CLIP_START);
        EXPECT_EQ(g_->jig.get(), before);
        EXPECT_TRUE(g_->in_play());
        EXPECT_TRUE(win_.posted.empty());
        EXPECT_EQ(path_, "data/pic.bmp");
        ASSERT_EQ(host_.boxes.size(), 1u);
        EXPECT_EQ(host_.boxes[0].text.rfind("クリップボードの画像を保存できませんでした。", 0), 0u) << host_.boxes[0].text;
        EXPECT_FALSE(fs::exists("data/paste_1000.bmp"));
    }
}

// Opening a picture that cannot be read tells the player why and keeps the game in play, its
// picture path and its title; only a picture that loaded replaces the game.
TEST_F(CommandTest, OpenAPictureThatCannotBeReadKeepsTheGame) {
    struct Case {
        const char* file;
        const char* content;  // nullptr: no such file
    } cases[] = {
        {"missing.bmp", nullptr},
        {"broken.bmp", "BM this is not a bitmap"},
        {"empty.bmp", ""},
        {"broken.jpg", "not a jpeg at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fresh_fixture();
        start_game();
        if (c.content) std::ofstream(c.file) << c.content;
        Jig* before = g_->jig.get();
        const std::string title = win_.title;
        win_.posted.clear();
        host_.dialog_answers = {dir_ + "/" + c.file};
        commands_->run(IDM_FOPEN);
        EXPECT_EQ(g_->jig.get(), before);
        EXPECT_TRUE(g_->in_play());
        EXPECT_TRUE(win_.posted.empty());
        EXPECT_EQ(path_, "data/pic.bmp");
        EXPECT_EQ(win_.title, title);
        EXPECT_EQ(win_.cursor_depth, 1);  // the arrow of the board, no wait cursor left behind
        ASSERT_EQ(host_.boxes.size(), 1u);
        EXPECT_EQ(host_.boxes[0].text.rfind("画像が読み込めません。", 0), 0u) << host_.boxes[0].text;
    }
}

TEST_F(CommandTest, ClipboardBackgroundBecomesTheTiledPicture) {
    start_game();
    host_.clip_size = std::pair{64, 48};
    commands_->run(IDM_CLIP_BACK);
    EXPECT_EQ(s_.back_img, "bkimg/paste_0.bmp");
    EXPECT_TRUE(fs::exists("bkimg/paste_0.bmp"));
    EXPECT_EQ(s_.back_type, IDM_BACK_IMG_REN);
    EXPECT_TRUE(frame_.shown.count(IDM_BACK_IMG_REN));
    // The tiles are the clipboard's colour.
    EXPECT_EQ(g_->desk.back->get_pixel(100, 100), rgb(0x33, 0x66, 0x99));
}

TEST_F(CommandTest, ColourBackgroundOnlyWhenTheChooserWasConfirmed) {
    start_game();
    s_.back_type = IDM_BACK_IMG_REN;
    commands_->run(IDM_BACK_RGB);
    EXPECT_EQ(s_.back_type, IDM_BACK_IMG_REN);
    host_.chosen_colour = rgb(1, 2, 3);
    commands_->run(IDM_BACK_RGB);
    EXPECT_EQ(s_.back_type, IDM_BACK_RGB);
    EXPECT_EQ(s_.back_color, rgb(1, 2, 3));
    EXPECT_TRUE(frame_.shown.count(IDM_BACK_RGB));
}

TEST_F(CommandTest, PictureBackgroundsOpenTheBrowserAndBackdropSettings) {
    commands_->run(IDM_BACK_IMG_CEN);
    EXPECT_EQ(s_.back_type, IDM_BACK_IMG_CEN);
    EXPECT_EQ(browser_.calls, (std::vector<std::string>{"close", "open bkimg\\ 背景選択"}));

    struct Case { int id, shown, line; } cases[] = {
        {IDM_BACK_IMG_LINE, 1, 1}, {IDM_BACK_IMG_ON, 1, 0}, {IDM_BACK_IMG_OFF, 0, 0}};
    for (const Case& c : cases) {
        commands_->run(c.id);
        EXPECT_EQ(s_.show_picture, c.shown);
        EXPECT_EQ(s_.show_picture_lines, c.line);
        EXPECT_TRUE(frame_.shown.count(c.id));
    }
}

TEST_F(CommandTest, WebLinksOpenTheirEntryAndReportAFailure) {
    s_.web[0] = "https://example.org/a?b=1&c=2";
    s_.web[1] = "readme.TXT";
    std::ofstream("README.txt") << "hello";
    commands_->run(int(IDM_WEB_FIRST));
    commands_->run(int(IDM_WEB_FIRST) + 1);
    EXPECT_EQ(host_.opened, (std::vector<std::string>{"https://example.org/a?b=1&c=2", "README.txt"}));
    EXPECT_TRUE(host_.boxes.empty());

    host_.open_ok = false;
    commands_->run(int(IDM_WEB_FIRST) + 1);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, "ファイルを開けませんでした");
    EXPECT_EQ(host_.boxes[0].caption, "pelto");
}

TEST(WebTarget, AddressesStayFilesAreResolved) {
    EXPECT_EQ(web_target("http://x.example/"), "http://x.example/");
    EXPECT_EQ(web_target("mailto:a@b.example"), "mailto:a@b.example");
    EXPECT_EQ(web_target("docs\\a.txt"), "docs/a.txt");
    EXPECT_EQ(web_target("C:\\a.txt"), "C:/a.txt");
}

TEST_F(CommandTest, TrayCommandChecksTheDrawingModeFirst) {
    commands_->run(IDM_TRAY_ADD);
    s_.use_presenter = 1;
    commands_->run(IDM_TRAY_ADD);
    EXPECT_EQ(texts(), (std::vector<std::string>{"peltorc.txtのddraw行をTRUEにしてください。",
                                                 "ゲーム開始前はトレイを追加できません。"}));
}

TEST_F(CommandTest, BuildDateAndExit) {
    commands_->run(IDM_COMP_DATE);
    ASSERT_EQ(host_.boxes.size(), 1u);
    const std::string& t = host_.boxes[0].text;
    EXPECT_EQ(t.rfind("このプログラムは\n", 0), 0u);
    EXPECT_NE(t.find(__DATE__), std::string::npos);
    EXPECT_NE(t.find("\nにコンパイルされました。"), std::string::npos);
    EXPECT_EQ(host_.boxes[0].owner, nullptr);
    commands_->run(IDM_EXIT);
    EXPECT_EQ(frame_.closes, 1);
    commands_->run(9999);  // unknown: nothing
}

TEST_F(CommandTest, SaveAndResumeThroughTheirDialogs) {
    start_game();
    host_.dialog_answers = {std::nullopt, dir_ + "/mine"};
    commands_->run(IDM_SAVE_GAME);  // cancelled
    EXPECT_EQ(g_->savegame_file, "PELTODT.TXT");
    EXPECT_EQ(g_->session.saved, 0);
    commands_->run(IDM_SAVE_GAME);
    EXPECT_TRUE(fs::exists(dir_ + "/mine.txt"));
    EXPECT_EQ(g_->session.saved, 1);
    EXPECT_EQ(g_->savegame_file, "PELTODT.TXT");

    // A file that is no saved game: the name returns to the default and the game goes on.
    std::ofstream("junk.txt") << "nothing here\n";
    Jig* before = g_->jig.get();
    host_.dialog_answers = {dir_ + "/junk.txt", dir_ + "/mine.txt"};
    commands_->run(IDM_LOAD_GAME);
    EXPECT_EQ(g_->savegame_file, "PELTODT.TXT");
    EXPECT_EQ(g_->jig.get(), before);

    // The saved one: the resume is posted, keeping the file; the puzzle in play goes once the
    // saved game has loaded.
    win_.posted.clear();
    commands_->run(IDM_LOAD_GAME);
    EXPECT_EQ(g_->savegame_file, dir_ + "/mine.txt");
    EXPECT_EQ(g_->jig.get(), before);
    EXPECT_EQ(win_.posted, std::vector<int>{int(IDM_CONTINUE_GAME)});
    EXPECT_EQ(win_.params_of(IDM_CONTINUE_GAME).first, 0);
    run_posted();
    EXPECT_TRUE(g_->in_play());
    EXPECT_NE(g_->jig.get(), before);
    EXPECT_EQ(g_->jig->pmax, 12);
}

// A saved game whose picture has gone says so, and the game in play goes on with its own
// picture, piece count and saved data.
TEST_F(CommandTest, ResumingASavedGameWhosePictureIsGoneKeepsTheGame) {
    fs::copy_file("data/pic.bmp", "gone.bmp");
    start_game(dir_ + "/gone.bmp");
    ASSERT_TRUE(save_dt(*g_, "mine.txt"));
    fs::remove("gone.bmp");
    fs::copy_file("data/pic.bmp", "other.bmp");
    s_.piece_num = 20;
    host_.dialog_answers = {dir_ + "/other.bmp"};
    commands_->run(IDM_FOPEN);
    run_posted();
    ASSERT_TRUE(g_->in_play());
    Jig* before = g_->jig.get();
    const int pieces = g_->jig->pmax;
    const int sv_piece_num = g_->session.sv_piece_num;
    s_.piece_num = 30;

    host_.dialog_answers = {dir_ + "/mine.txt"};
    commands_->run(IDM_LOAD_GAME);
    run_posted();
    EXPECT_EQ(g_->jig.get(), before);
    EXPECT_TRUE(g_->in_play());
    EXPECT_EQ(g_->jig->pmax, pieces);
    EXPECT_EQ(path_, dir_ + "/other.bmp");
    EXPECT_EQ(g_->session.sv_piece_num, sv_piece_num);
    EXPECT_EQ(s_.piece_num, 30);
    EXPECT_EQ(texts(), (std::vector<std::string>{"画像が読み込めません。(bmp open error)",
                                                 "保存データが良くありません。\n最初からやり直してください。"}));
}

// A saved game whose picture now has another size cannot be resumed; the game in play goes on
// with the grid it was built with, so saving it later writes its own piece count.
TEST_F(CommandTest, ResumingASavedGameWhosePictureChangedKeepsTheGridOfTheGame) {
    fs::copy_file("data/pic.bmp", "changed.bmp");
    start_game(dir_ + "/changed.bmp");
    ASSERT_TRUE(save_dt(*g_, "mine.txt"));
    BitMap smaller(0, 200, 100, "test", __LINE__);
    fs::remove("changed.bmp");
    ASSERT_TRUE(bmpsave("changed.bmp", smaller, 0, 0, 0, 0));
    fs::copy_file("data/pic.bmp", "other.bmp");
    s_.piece_num = 20;
    host_.dialog_answers = {dir_ + "/other.bmp", dir_ + "/mine.txt"};
    commands_->run(IDM_FOPEN);
    run_posted();
    ASSERT_TRUE(g_->in_play());
    Jig* before = g_->jig.get();

    commands_->run(IDM_LOAD_GAME);
    run_posted();
    EXPECT_EQ(g_->jig.get(), before);
    EXPECT_EQ(path_, dir_ + "/other.bmp");
    EXPECT_EQ(g_->session.sv_piece_num, 20);
    EXPECT_EQ(s_.piece_num, 20);
    EXPECT_EQ(texts(), std::vector<std::string>{"保存データが良くありません。\n最初からやり直してください。"});
}

TEST_F(CommandTest, ACountTheSkinDoesNotShowLeavesThePieceCountAtTheShownOne) {
    // A resumed game brought 75, which the skin's display does not offer; it shows 50.
    frame_.skin_nums = {20, 50, 100};
    frame_.skin_num_shown = 50;
    s_.piece_num = 75;
    commands_->run(IDM_PIECE_FIRST);  // 4: refused by the skin
    EXPECT_EQ(s_.piece_num, 50);
    commands_->run(IDM_PIECE_FIRST + 5);  // 100: offered
    EXPECT_EQ(s_.piece_num, 100);
}
