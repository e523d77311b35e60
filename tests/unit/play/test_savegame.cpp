// The saved game: a game with joins, flips and angles saved and resumed in a fresh game, the
// reader's rejections of broken files, write failures that keep the game, Shift-JIS files, the
// start-up offer, the question on closing and the emergency save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>

#include "graphics/glapi.h"
#include "play/board.h"
#include "base/messages.h"
#include "play/session.h"
#include "base/host.h"
#include "base/paths.h"
#include "test_savegame_game.h"
#include "tests/unit/common/fifo.h"

namespace fs = std::filesystem;

namespace {

TEST_F(SaveGame, ResumeRebuildsTheSamePiecesPlacesAnglesFlipsViewAndClock) {
    s_.use_presenter = 0;  // the pictures stay with the pieces and the desk image shows them all
    play_some();
    ASSERT_TRUE(save_dt(g_, file_));

    Game& g = fresh_game();
    s_.piece_num = 100;  // changed after saving: the resume takes the saved grid
    std::string pic;
    ASSERT_TRUE(load_check(file_, pic));
    EXPECT_EQ(pic, path_);
    g.picture_path = pic;
    resume_game(g, true);
    ASSERT_TRUE(g.jig);
    EXPECT_EQ(s_.piece_num, 20);
    EXPECT_TRUE(host_.texts.empty());
    EXPECT_TRUE(fs::exists(file_)) << "a resumed game stays on disk until the player lets it go";

    const Jig& a = jig();
    const Jig& b = *g.jig;
    ASSERT_EQ(b.pmax, a.pmax);
    EXPECT_EQ(b.cut_count, b.pmax);
    EXPECT_TRUE(g.in_play());
    for (int k = 0; k < a.w_num * a.h_num; ++k) {
        const Cell &x = a.pi[size_t(k)], &y = b.pi[size_t(k)];
        EXPECT_EQ(x.pno, y.pno) << k;
        for (int i = 0; i < g.lines.n; ++i) {
            EXPECT_EQ(x.left[size_t(i)], y.left[size_t(i)]);
            EXPECT_EQ(x.bottom[size_t(i)], y.bottom[size_t(i)]);
        }
    }
    for (int i = 0; i < a.pmax; ++i) {
        SCOPED_TRACE(i);
        const PieceEntry &x = a.pg[size_t(i)], &y = b.pg[size_t(i)];
        EXPECT_EQ(x.pno, y.pno);
        EXPECT_EQ(x.joined, y.joined);
        EXPECT_EQ(x.diff_x0, y.diff_x0);
        EXPECT_EQ(x.diff_y0, y.diff_y0);
        EXPECT_EQ(x.diff_x1, y.diff_x1);
        EXPECT_EQ(x.p->cen, y.p->cen);
        EXPECT_EQ(x.p->cur, y.p->cur);
        EXPECT_EQ(x.p->rev_flg, y.p->rev_flg);
        EXPECT_NEAR(x.p->ang, y.p->ang, 5e-7);
        EXPECT_EQ(x.p->R, y.p->R);
        ASSERT_TRUE(x.p->has_pic0() && y.p->has_pic0() && x.p->rot && y.p->rot);
        EXPECT_TRUE(same_pixels(*x.p->whole_pic0(), *y.p->whole_pic0())) << "picture as cut, mirrored when flipped";
        EXPECT_TRUE(same_pixels(*x.p->whole_rot(), *y.p->whole_rot())) << "rendered at its angle";
    }
    EXPECT_EQ(g.desk.view, (Point{120, 80}));
    // The desk shows every piece; the clock continues from the saved seconds.
    EXPECT_TRUE(same_pixels(*g.desk.image, *g_.desk.image));
    EXPECT_EQ(g.clock.base, 1234);
    ASSERT_FALSE(win2_.title.empty());
    EXPECT_NE(win2_.title.find("残り16ﾋﾟｰｽ  0時20分34秒"), std::string::npos) << win2_.title;
    windowtitle(g, 1, g.clock.start_tick + 5000);
    EXPECT_NE(win2_.title.find("0時20分39秒"), std::string::npos) << win2_.title;
}

// A saved game from a larger desk (or a hand-edited one) may hold pieces beyond this desk: the
// resume brings each centre onto the desk, where the player can pick the piece up again.
TEST_F(SaveGame, AResumeKeepsEveryPieceOnTheDesk) {
    s_.use_presenter = 0;
    play_some();
    struct Case { const char* name; int cell; Point saved, resumed; } cases[] = {
        {"beyond the right and bottom edges", 2, {2400, 1800}, {1599, 1199}},
        {"before the left and top edges", 9, {-300, -40}, {0, 0}},
        {"beyond the right edge only", 13, {1700, 600}, {1599, 600}},
        {"on the desk stays", 16, {800, 900}, {800, 900}},
    };
    for (const Case& c : cases) {
        Piece& p = *entry(index_of_cell(c.cell)).p;
        p.cur = Point{c.saved.x + 5, c.saved.y + 7};
        p.set_cen(c.saved.x, c.saved.y);
    }
    ASSERT_TRUE(save_dt(g_, file_));

    Game& g = fresh_game();
    g.picture_path = path_;
    resume_game(g, true);
    ASSERT_TRUE(g.jig);
    ASSERT_TRUE(host_.texts.empty()) << host_.texts[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int pno = g.jig->pi[size_t(c.cell)].pno;
        int i = -1;
        for (int k = 0; k < g.jig->pmax; ++k)
            if (g.jig->pg[size_t(k)].pno == pno) i = k;
        ASSERT_GE(i, 0);
        const Piece& p = *g.jig->pg[size_t(i)].p;
        EXPECT_EQ(p.cen, c.resumed);
        EXPECT_EQ(p.cur, (Point{c.resumed.x + 5, c.resumed.y + 7})) << "the grab point moves with it";
        EXPECT_EQ(p.R.left, p.cen.x - p.width / 2);
        EXPECT_EQ(p.R.top, p.cen.y - p.height / 2);
        // The player can take it up again at its centre.
        end_hold(g);
        ASSERT_FALSE(select(g, p.cen).empty());
        EXPECT_EQ(g.jig->pg[size_t(g.jig->pmax - 1)].pno, pno);
    }
    end_hold(g);
}

TEST_F(SaveGame, TheFileHoldsTheLinesInTheirFormat) {
    play_some();
    place(index_of_cell(3), RefPoint{700, 500}, deg(90));
    ASSERT_TRUE(save_dt(g_, file_));
    const std::string t = read_all(file_);
    const std::string head = "fname=" + path_ + "\nsv_piece_num=20\nsv_stretch_sz=0\nwidth=400\nheight=300\n"
                             "w_num=5\nh_num=4\npmax=17\nelap=1234\nddx1=120\nddy1=80\npi[0].pno=0\npi[0].left=";
    EXPECT_EQ(t.substr(0, head.size()), head);
    // Cell 0's left line: ten points "{x,y}" of whole numbers.
    {
        const std::string key = "\npi[0].left=";
        const size_t at = t.find(key);
        ASSERT_NE(at, std::string::npos);
        const size_t end = t.find('\n', at + 1);
        const std::string line = t.substr(at + key.size(), end - at - key.size());
        size_t pos = 0;
        int points = 0;
        while (pos < line.size()) {
            long x = 0, y = 0;
            int n = 0;
            if (std::sscanf(line.c_str() + pos, "{%ld,%ld}%n", &x, &y, &n) != 2 || n == 0) break;
            pos += size_t(n);
            ++points;
        }
        EXPECT_EQ(pos, line.size()) << line;
        EXPECT_EQ(points, 10);
    }
    const int i = index_of_cell(3);
    const std::string pre = "\npg[" + std::to_string(i) + "].p->";
    EXPECT_NE(t.find(pre + "ang=1.570796\n"), std::string::npos);
    EXPECT_NE(t.find("\npg[" + std::to_string(index_of_cell(0)) + "].p->rev_flg=TRUE\n"), std::string::npos);
    EXPECT_NE(t.find("\npg[" + std::to_string(i) + "].p->rev_flg=FALSE\n"), std::string::npos);
    const Piece& p = *entry(i).p;
    EXPECT_NE(t.find(pre + "cen={" + std::to_string(p.cen.x) + "," + std::to_string(p.cen.y) + "}\n"),
              std::string::npos);
    EXPECT_EQ(t.back(), '\n');
    EXPECT_EQ(t.find("pg[17]"), std::string::npos);
}

TEST_F(SaveGame, MenuResumeKeepsTheFileAndAFileInShiftJisIsRead) {
    play_some();
    ASSERT_TRUE(save_dt(g_, file_));
    // The same game with a picture in a folder with a Japanese name, the file in Shift-JIS.
    const std::string jp_dir = dir_ + "/\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";  // テスト
    fs::create_directories(jp_dir);
    fs::copy_file(resolve_path(path_), jp_dir + "/pic.bmp");
    std::string t = read_all(file_);
    const std::string sjis_dir = dir_ + "/\x83\x65\x83\x58\x83\x67";
    t = "fname=" + sjis_dir + "/pic.bmp" + t.substr(t.find('\n'));
    // Old files also end their lines with CR LF.
    std::string crlf;
    for (char c : t) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    t = crlf;
    write_all(file_, t);

    Game& g = fresh_game();
    std::string pic;
    ASSERT_TRUE(load_check(file_, pic));
    EXPECT_EQ(pic, jp_dir + "/pic.bmp");
    g.picture_path = pic;
    resume_game(g, false);
    ASSERT_TRUE(g.jig) << (host_.texts.empty() ? "" : host_.texts[0]);
    EXPECT_EQ(g.jig->pmax, 17);
    EXPECT_TRUE(fs::exists(file_)) << "a saved game resumed from the menu is kept";
}

// A path is bytes: a name that is no UTF-8 (a Shift-JIS name from an old disk, stray bytes) and
// a path longer than the 259 bytes of old comes back exactly as it was saved.
TEST_F(SaveGame, ThePicturePathComesBackByteForByte) {
    play_some();
    const std::string long_dir = dir_ + "/" + std::string(200, 'd');
    fs::create_directories(long_dir);
    const std::string cases[] = {
        dir_ + "/\x89\xd4\x89\xd4.bmp",         // 花花.bmp in Shift-JIS
        dir_ + "/bad\xff\xfe.bmp",
        long_dir + "/" + std::string(251, 'n') + ".bmp",  // a name of 255 bytes
    };
    const std::string picture = resolve_path(path_);
    for (const std::string& pic : cases) {
        SCOPED_TRACE(pic.size());
        fs::copy_file(picture, pic, fs::copy_options::overwrite_existing);
        g_.picture_path = pic;
        ASSERT_TRUE(save_dt(g_, file_));
        Game& g = fresh_game();
        std::string found;
        ASSERT_TRUE(load_check(file_, found));
        EXPECT_EQ(found, pic);
        resume_game(g, true);
        ASSERT_TRUE(g.jig) << (host_.texts.empty() ? "" : host_.texts[0]);
        EXPECT_EQ(g.picture_path, pic);
        EXPECT_TRUE(host_.texts.empty());
        g.jig.reset();
        g_.picture_path = picture;
    }
}

// Every way a file can break: the reader refuses it before the game changes; the resume shows
// the message, leaves no puzzle and keeps the settings.
TEST_F(SaveGame, BrokenFilesAreRejectedWithTheMessage) {
    play_some();
    ASSERT_TRUE(save_dt(g_, file_));
    const std::string good = read_all(file_);
    auto line_of = [&](const std::string& key) {
        const size_t nl = good.find("\n" + key);
        EXPECT_TRUE(good.rfind(key, 0) == 0 || nl != std::string::npos) << key;
        const size_t at = good.rfind(key, 0) == 0 ? 0 : nl + 1;
        const size_t end = good.find('\n', at);
        return std::make_pair(at, end - at);
    };
    auto replace_line = [&](const std::string& key, const std::string& by) {
        auto [at, n] = line_of(key);
        std::string t = good;
        return t.replace(at, n, by);
    };
    // A joined cell whose own number names no piece, and an entry of a cell that another group
    // holds.
    const int joined_cell = 5;  // joined into cell 0's group
    const int loose = index_of_cell(3);

    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        {"empty file", ""},
        {"only the head", good.substr(0, good.find("width="))},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"last line cut short", good.substr(0, good.size() - 5)},
        {"non-numeric width", replace_line("width=", "width=abc")},
        {"number with trailing text", replace_line("height=", "height=300x")},
        {"number beyond 32 bits", replace_line("elap=", "elap=99999999999")},
        {"negative clock", replace_line("elap=", "elap=-5")},
        {"pmax 0", replace_line("pmax=", "pmax=0")},
        {"pmax above the cells", replace_line("pmax=", "pmax=21")},
        {"grid over 1000 cells", replace_line("w_num=", "w_num=400")},
        {"grid not dividing the picture", replace_line("w_num=", "w_num=7")},
        {"zero rows", replace_line("h_num=", "h_num=0")},
        {"piece count setting 0", replace_line("sv_piece_num=", "sv_piece_num=0")},
        {"piece count setting 5000", replace_line("sv_piece_num=", "sv_piece_num=5000")},
        {"negative scaling", replace_line("sv_stretch_sz=", "sv_stretch_sz=-1")},
        {"empty picture path", replace_line("fname=", "fname=")},
        {"picture path longer than any path", replace_line("fname=", "fname=" + std::string(4096, 'a'))},
        {"cell number out of range", replace_line("pi[4].pno=", "pi[4].pno=20")},
        {"negative cell number", replace_line("pi[4].pno=", "pi[4].pno=-1")},
        {"cell of no piece", replace_line("pi[" + std::to_string(joined_cell) + "].pno=",
                                          "pi[" + std::to_string(joined_cell) + "].pno=" + std::to_string(joined_cell))},
        {"entry of a joined cell", replace_line("pg[" + std::to_string(loose) + "].pno=",
                                                "pg[" + std::to_string(loose) + "].pno=1")},
        {"two entries with one number", replace_line("pg[" + std::to_string(loose) + "].pno=",
                                                     "pg[" + std::to_string(loose) + "].pno=" +
                                                         std::to_string(entry(loose == 0 ? 1 : 0).pno))},
        {"entry number out of range", replace_line("pg[0].pno=", "pg[0].pno=1000")},
        {"nine points", replace_line("pi[2].top=", "pi[2].top={0,0}{1,0}{2,0}{3,0}{4,0}{5,0}{6,0}{7,0}{8,0}")},
        {"eleven points", replace_line("pi[2].top=", "pi[2].top={0,0}{1,0}{2,0}{3,0}{4,0}{5,0}{6,0}{7,0}{8,0}{9,0}{10,0}")},
        {"point far outside", replace_line("pi[2].top=", "pi[2].top={0,0}{1,0}{2,0}{3,0}{4,0}{5,0}{6,0}{7,0}{8,0}{99999,0}")},
        {"point not closed", replace_line("pi[2].top=", "pi[2].top={0,0}{1,0}{2,0}{3,0}{4,0}{5,0}{6,0}{7,0}{8,0}{9,0")},
        {"angle not a number", replace_line("pg[2].p->ang=", "pg[2].p->ang=nan")},
        {"angle text", replace_line("pg[2].p->ang=", "pg[2].p->ang=abc")},
        {"angle huge", replace_line("pg[2].p->ang=", "pg[2].p->ang=1e300")},
        {"no flip word", replace_line("pg[2].p->rev_flg=", "pg[2].p->rev_flg=")},
        {"centre far away", replace_line("pg[2].p->cen=", "pg[2].p->cen={5000000,1}")},
        {"rectangle short", replace_line("pg[2].p->R=", "pg[2].p->R={1,2,3}")},
        {"a line missing", replace_line("pg[3].diff_y0=", "")},
        {"lines swapped", replace_line("width=", "height=300")},
        {"entry lines of a cell", replace_line("pg[0].pno=", "pi[0].pno=0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_all(file_, c.text);
        SavedGame sg;
        std::string why;
        EXPECT_FALSE(parse_saved_game(c.text, s_.line_num, sg, &why));
        EXPECT_FALSE(why.empty() && !c.text.empty());

        Game& g = fresh_game();
        g.picture_path = path_;
        host_.texts.clear();
        s_.piece_num = 50;
        resume_game(g, true);
        EXPECT_FALSE(g.jig);
        ASSERT_EQ(host_.texts.size(), 1u);
        EXPECT_EQ(host_.texts[0], "保存データが良くありません。\n最初からやり直してください。");
        EXPECT_EQ(host_.captions[0], "pelto 継続失敗");
        EXPECT_EQ(g.picture_path, path_) << "the picture path stays";
        EXPECT_EQ(s_.piece_num, 50) << "settings untouched by a broken file";
        EXPECT_TRUE(fs::exists(file_));
    }
    // The file itself, unchanged, still loads.
    SavedGame sg;
    EXPECT_TRUE(parse_saved_game(good, s_.line_num, sg));
}

// A pipe chosen as the saved game is refused at once instead of waiting for a writer.
TEST_F(SaveGame, APipeIsNoSavedGame) {
    const std::string pipe = dir_ + "/pipe.txt";
    ASSERT_TRUE(make_fifo(pipe));
    bool read = true;
    std::string text;
    EXPECT_TRUE(finishes_promptly(pipe, [&] { read = read_saved_file(pipe, text); }));
    EXPECT_FALSE(read);
}

// A screen with more pixels than its layout (a desktop scaled to 150 % or 200 %) cuts a new
// puzzle larger by its ratio, keeping the setting as it is; the saved game holds the size it was
// cut at, so that it comes back whole on a screen of any ratio. Own size stays own size.
TEST_F(SaveGame, APuzzleCutForAScaledScreenComesBackAtItsSize) {
    start(400, 300, 20);  // writes the 400 x 300 picture
    g_.jig.reset();
    struct Case { int32_t stretch; double ratio; int32_t width; };
    const Case cases[] = {{200, 1.0, 200}, {200, 1.5, 300}, {200, 2.0, 400}, {0, 2.0, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stretch " << c.stretch << " ratio " << c.ratio);
        s_.stretch_size = c.stretch;
        Game& g = fresh_game();
        win2_.ratio = c.ratio;
        ASSERT_TRUE(start_new_puzzle(g, path_, false));
        win2_.run_posted(g);
        ASSERT_TRUE(g.in_play());
        EXPECT_EQ(g.jig->width, c.width);
        EXPECT_EQ(s_.stretch_size, c.stretch) << "the setting stays as the player chose it";
        ASSERT_TRUE(save_dt(g, file_));

        // Resumed on the same screen, the setting is what the player chose; on an unscaled
        // screen it is the size the puzzle was cut at, as for any resumed game.
        for (const double ratio : {c.ratio, 1.0}) {
            Game& back = fresh_game();
            win2_.ratio = ratio;
            std::string pic;
            ASSERT_TRUE(load_check(file_, pic));
            back.picture_path = pic;
            resume_game(back, false);
            ASSERT_TRUE(back.jig) << (host_.texts.empty() ? "" : host_.texts[0]);
            EXPECT_EQ(back.jig->width, c.width);
            EXPECT_EQ(back.jig->pmax, 20);
            EXPECT_EQ(s_.stretch_size, ratio == c.ratio ? c.stretch : c.stretch ? c.width : 0) << "ratio " << ratio;
            s_.stretch_size = c.stretch;
        }
    }
}

TEST_F(SaveGame, AFileForAnotherPictureSizeOrLineCountIsRejected) {
    play_some();
    ASSERT_TRUE(save_dt(g_, file_));
    // The picture that cannot be read is reported first, then the saved game.
    struct Case { const char* name; std::function<void()> change; std::vector<std::string> texts; };
    const std::string broken = "保存データが良くありません。\n最初からやり直してください。";
    const Case cases[] = {
        {"picture replaced by one of another size",
         [&] {
             BitMap bm(0, 500, 300, "test", __LINE__);
             for (int y = 0; y < 300; ++y)
                 for (int x = 0; x < 500; ++x) bm.row(y)[x] = 0x203040;
             ASSERT_TRUE(bmpsave(path_, bm, 0, 0, 0, 0));
         }, {broken}},
        {"picture gone", [&] { fs::remove(resolve_path(path_)); }, {"画像が読み込めません。(bmp open error)", broken}},
        {"line_num setting changed", [&] { s_.line_num = 13; }, {broken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Settings keep = s_;
        c.change();
        Game& g = fresh_game();
        std::string pic;
        ASSERT_TRUE(load_check(file_, pic));
        g.picture_path = pic;
        host_.texts.clear();
        resume_game(g, true);
        EXPECT_FALSE(g.jig);
        EXPECT_EQ(host_.texts, c.texts);
        EXPECT_TRUE(fs::exists(file_));
        s_ = keep;
        start(400, 300, 20);  // the original picture back
        g_.jig.reset();
    }
}

TEST_F(SaveGame, AFailedWriteTellsThePlayerAndKeepsTheGameAndTheOldFile) {
    play_some();
    ASSERT_TRUE(save_dt(g_, file_));
    const std::string before = read_all(file_);
    const Point cen = entry(0).p->cen;

    // A folder that does not exist, and a saved-game name that is a folder.
    fs::create_directories(dir_ + "/taken");
    for (const std::string& bad : {dir_ + "/missing/PELTODT.TXT", dir_ + "/taken"}) {
        SCOPED_TRACE(bad);
        host_.texts.clear();
        EXPECT_FALSE(save_dt(g_, bad));
        ASSERT_EQ(host_.texts.size(), 1u);
        EXPECT_EQ(host_.texts[0].rfind("保存データを書き込めませんでした。", 0), 0u);
        ASSERT_TRUE(g_.jig);
        EXPECT_EQ(jig().pmax, 17);
        EXPECT_EQ(entry(0).p->cen, cen);
    }
    EXPECT_EQ(read_all(file_), before);

    // On closing, a save that fails keeps the board open, and the next close asks again.
    g_.savegame_file = dir_ + "/missing/PELTODT.TXT";
    g_.keys.quick_exit = 1;
    EXPECT_FALSE(board_close(g_));
    EXPECT_TRUE(g_.jig);
    EXPECT_EQ(g_.keys.quick_exit, 0);
}

TEST_F(SaveGame, NothingIsSavedWhileNoGameIsInPlay) {
    EXPECT_FALSE(save_dt(g_, file_));
    start(400, 300, 20);
    jig().cut_count = 5;  // still being cut
    EXPECT_FALSE(save_dt(g_, file_));
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(host_.texts.empty());
}

// The question on closing: when it is asked, what each answer does.
TEST_F(SaveGame, TheQuestionOnClosing) {
    struct Case {
        const char* name;
        int autosave, quick_exit, saved, complete, answer;
        bool asked, closes, file_written;
    };
    const Case cases[] = {
        {"yes saves", 1, 0, 0, 0, IDYES, true, true, true},
        {"no closes without saving", 1, 0, 0, 0, IDNO, true, true, false},
        {"cancel keeps the board", 1, 0, 0, 0, IDCANCEL, true, false, false},
        {"Esc answers yes unasked", 1, 1, 0, 0, IDNO, false, true, true},
        {"dtsave off", 0, 0, 0, 0, IDYES, false, true, false},
        {"saved from the menu", 1, 0, 1, 0, IDYES, false, true, false},
        {"complete puzzle", 1, 0, 0, 1, IDYES, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file_);
        start(400, 300, 20);
        if (c.complete) jig().pmax = 1;
        s_.autosave = c.autosave;
        g_.keys.quick_exit = c.quick_exit;
        g_.session.saved = c.saved;
        host_.answer = c.answer;
        host_.texts.clear();
        win_.timers.clear();
        EXPECT_EQ(board_close(g_), c.closes);
        EXPECT_EQ(!host_.texts.empty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(host_.texts[0], "次回この続きを行いますか？\n「はい」で今の状態を保存します。\n（保存先 : " + file_ + "）");
            EXPECT_EQ(host_.captions[0], "保存確認");
        }
        EXPECT_EQ(fs::exists(file_), c.file_written);
        EXPECT_EQ(bool(g_.jig), !c.closes);
        if (!c.closes) {
            // The clock goes on.
            ASSERT_EQ(win_.timers.size(), 1u);
            EXPECT_EQ(win_.timers[0].first, int(IDT_CLOCK));
        }
        if (c.closes) init_window(g_, 1600, 1200);  // the board again for the next case
        g_.keys.quick_exit = 0;
        g_.session.saved = 0;
    }
}

TEST_F(SaveGame, TheStartUpOffer) {
    play_some();
    ASSERT_TRUE(save_dt(g_, file_));
    const std::string saved = read_all(file_);
    struct Case { const char* name; int autosave, answer; bool asked, posted; };
    const Case cases[] = {
        {"accepted", 1, IDYES, true, true},
        {"declined", 1, IDNO, true, false},
        {"dtsave off", 0, IDYES, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_all(file_, saved);
        s_.autosave = c.autosave;
        s_.collect_pictures = 0;
        host_.answer = c.answer;
        host_.texts.clear();
        Game& g = fresh_game();
        // The game was opened with a picture ("open with"), as well as finding a saved game.
        const std::string opened = dir_ + "/command-line.bmp";
        fs::copy_file(resolve_path(path_), opened, fs::copy_options::overwrite_existing);
        g.picture_path = opened;
        win2_.posted.clear();
        board_create(g, 1600, 1200);
        const bool asked = std::find(host_.texts.begin(), host_.texts.end(),
                                     "ゲーム途中の保存データがあります。\n続きをやりますか？") != host_.texts.end();
        EXPECT_EQ(asked, c.asked);
        if (c.asked) {
            EXPECT_EQ(host_.captions[0], "pelto 継続確認");
        }
        const bool posted = std::find(win2_.posted.begin(), win2_.posted.end(), int(IDM_CONTINUE_GAME)) != win2_.posted.end();
        EXPECT_EQ(posted, c.posted);
        if (c.answer == IDYES && c.asked) {
            EXPECT_EQ(win2_.params_of(IDM_CONTINUE_GAME).first, 1);
            board_posted(g, IDM_CONTINUE_GAME, win2_.params_of(IDM_CONTINUE_GAME).first);
            EXPECT_EQ(g.picture_path, path_);
            ASSERT_TRUE(g.jig);
            EXPECT_EQ(g.jig->pmax, 17);
            EXPECT_TRUE(fs::exists(file_)) << "the resumed game stays on disk";
        } else if (c.asked) {
            EXPECT_FALSE(fs::exists(file_)) << "declining deletes the saved game";
            EXPECT_EQ(g.picture_path, opened) << "and the picture the game was opened with is played";
            ASSERT_TRUE(g.jig);
            EXPECT_EQ(g.jig->pmax, 20);
        } else {
            EXPECT_TRUE(fs::exists(file_));
        }
        register_emergency_save(nullptr);
    }
}

// The report saves once per run, so it runs in a child process of its own.
TEST_F(SaveGame, TheFatalReportSavesTheGameToTheEmergencyFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    play_some();
    char cwd[4096];
    ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    register_emergency_save(&g_);
    EXPECT_EXIT(glapi_error("test", 1, "BitBlt", 0), testing::ExitedWithCode(1), "");
    register_emergency_save(nullptr);
    ASSERT_EQ(::chdir(cwd), 0);
    const std::string t = read_all(dir_ + "/pelto_save.txt");
    SavedGame sg;
    ASSERT_TRUE(parse_saved_game(t, s_.line_num, sg));
    EXPECT_EQ(sg.pmax, 17);
    EXPECT_EQ(sg.elap, 1234);
}

}  // namespace
