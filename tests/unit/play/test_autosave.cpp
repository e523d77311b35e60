// Autosave: the game in play follows into the saved-game file (at once when play begins and
// after a join, a few seconds after other changes), the player's choices on closing keep their
// meaning, a finished puzzle deletes its file, and a saved game of another puzzle that the
// player kept is never overwritten.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/messages.h"
#include "play/autosave.h"
#include "play/board.h"
#include "play/session.h"
#include "test_savegame_game.h"

namespace fs = std::filesystem;

namespace {

class Autosave : public SaveGame {
protected:
    void SetUp() override {
        SaveGame::SetUp();
        s_.autosave = 1;
    }
    void TearDown() override {
        g_.autosave.writer.flush();
        register_emergency_save(nullptr);
        SaveGame::TearDown();
    }

    // A 3 x 2 puzzle comes into play as the board starts it: after the last cutting step.
    void play_new(int pieces = 6) {
        start(180, 120, pieces);
        board_posted(g_, IDM_INIT_DISP, 0, 0);
    }
    // What the saved-game file holds once the writer is done; pmax 0 when there is no file.
    SavedGame on_disk() {
        g_.autosave.writer.flush();
        SavedGame sg;
        std::string text;
        if (read_saved_file(file_, text)) EXPECT_TRUE(parse_saved_game(text, s_.line_num, sg));
        return sg;
    }
    bool timer_set(int ms) const {
        for (const auto& [id, at] : win_.timers)
            if (id == int(IDT_AUTOSAVE) && at == ms) return true;
        return false;
    }
    // The held piece joins its neighbour: both placed at one reference point, then released.
    void join_two(int cell, int into_cell) {
        const RefPoint q{900, 600};
        place(index_of_cell(into_cell), q, 0);
        place(index_of_cell(cell), q, 0, {2, -1});
        redraw_all();
        pick(index_of_cell(cell));
        selectend(g_, {});
    }
    Point cen_on_disk(const SavedGame& sg, int cell) {
        const int pno = sg.cells[size_t(cell)].pno;
        for (const SavedEntry& e : sg.entries)
            if (e.pno == pno) return e.cen;
        return Point{-1, -1};
    }
};

TEST_F(Autosave, ANewPuzzleIsWrittenWhenPlayBeginsAndAfterEveryJoin) {
    play_new();
    SavedGame sg = on_disk();
    EXPECT_EQ(sg.pmax, 6);
    EXPECT_EQ(sg.fname, path_);

    join_two(1, 0);
    ASSERT_EQ(jig().pmax, 5);
    EXPECT_EQ(on_disk().pmax, 5) << "a join is written at once";
    EXPECT_TRUE(host_.texts.empty());
}

TEST_F(Autosave, OtherChangesAreWrittenAfterAQuietSpellOrWhenTheyHaveWaitedLongEnough) {
    play_new();
    const int i = index_of_cell(4);
    struct Case { const char* name; uint32_t since_first, since_last; bool written; };
    const Case cases[] = {
        {"changes still coming", 1000, 0, false},
        {"quiet long enough", kAutosaveQuietMs, kAutosaveQuietMs, true},
        {"changes that never stop are written all the same", kAutosaveMaxWaitMs, 0, true},
    };
    int x = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point before = cen_on_disk(on_disk(), 4);
        x += 40;
        entry(i).p->set_cen(x, 200);
        win_.timers.clear();
        note_change(g_);
        EXPECT_TRUE(timer_set(int(kAutosaveQuietMs)));
        EXPECT_EQ(g_.session.saved, 0);
        g_.autosave.first_change -= c.since_first;
        g_.autosave.last_change -= c.since_last;
        board_timer(g_, IDT_AUTOSAVE);
        EXPECT_EQ(cen_on_disk(on_disk(), 4), (c.written ? Point{x, 200} : before));
        if (!c.written) {
            // Armed again for what is left of the quiet spell.
            ASSERT_FALSE(win_.timers.empty());
            EXPECT_EQ(win_.timers.back().first, int(IDT_AUTOSAVE));
            EXPECT_LE(win_.timers.back().second, int(kAutosaveQuietMs));
            g_.autosave.pending = false;
        }
    }
}

// The player's choices on closing, and the end of a puzzle, with a game that autosave follows.
TEST_F(Autosave, ThePlayersChoicesKeepTheirMeaning) {
    struct Case { const char* name; int answer, quick_exit; bool finish, file_after; };
    const Case cases[] = {
        {"yes keeps it", IDYES, 0, false, true},
        {"no deletes it", IDNO, 0, false, false},
        {"cancel keeps it", IDCANCEL, 0, false, true},
        {"Esc keeps it", IDNO, 1, false, true},
        {"a finished puzzle deletes it", IDYES, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file_);
        g_.jig.reset();
        g_.autosave.may_write = false;
        win_ = FakeBoardWindow{};
        play_new(c.finish ? 4 : 6);
        ASSERT_GT(on_disk().pmax, 0);
        for (int cell = 1; c.finish && cell < 4; ++cell) join_two(cell, 0);
        if (c.finish) {
            ASSERT_EQ(jig().pmax, 1);
        }
        host_.answer = c.answer;
        g_.keys.quick_exit = c.quick_exit;
        const bool closed = board_close(g_);
        g_.autosave.writer.flush();
        EXPECT_EQ(fs::exists(file_), c.file_after);
        EXPECT_EQ(closed, c.answer != IDCANCEL);
        if (closed) init_window(g_, 1600, 1200);
        g_.keys.quick_exit = 0;
    }
}

// A saved game of another puzzle that the player kept (saved from the menu, or found at the start
// and not declined) is never overwritten by the autosave of a new puzzle.
TEST_F(Autosave, AGameThePlayerKeptIsNeverOverwritten) {
    play_some();  // a 5 x 4 game, 17 pieces
    ASSERT_TRUE(save_dt(g_, file_));
    const std::string kept = read_all(file_);

    // The same run: a new puzzle after the menu's save.
    play_new();
    note_change(g_);
    board_timer(g_, IDT_AUTOSAVE);
    join_two(1, 0);
    g_.autosave.writer.flush();
    EXPECT_EQ(read_all(file_), kept);

    // The next run, with saving switched off at its start so the game is not offered.
    s_.autosave = 0;
    Game& g = fresh_game();
    board_create(g, 1600, 1200);
    s_.autosave = 1;
    ASSERT_TRUE(start_new_puzzle(g, path_, false));
    win2_.run_posted(g);
    ASSERT_TRUE(g.in_play());
    note_change(g);
    g.autosave.last_change -= kAutosaveQuietMs;
    board_timer(g, IDT_AUTOSAVE);
    g.autosave.writer.flush();
    EXPECT_EQ(read_all(file_), kept);
}

// Resumed from the start-up offer, the game stays in its file: a kill after the resume loses
// nothing, a change is written into it, and declining to keep it on closing deletes it.
TEST_F(Autosave, AResumedGameStaysInItsFile) {
    play_some();
    ASSERT_TRUE(save_dt(g_, file_));
    Game& g = fresh_game();
    host_.answer = IDYES;
    board_create(g, 1600, 1200);
    win2_.run_posted(g);
    ASSERT_TRUE(g.jig);
    ASSERT_EQ(g.jig->pmax, 17);
    EXPECT_TRUE(fs::exists(file_)) << "the resumed game is still on disk";

    // A turn is written after the quiet spell.
    const double before = g.jig->pg[0].p->ang;
    g.jig->pg[0].p->ang = before + 1.0;
    note_change(g);
    g.autosave.last_change -= kAutosaveQuietMs;
    board_timer(g, IDT_AUTOSAVE);
    g.autosave.writer.flush();
    SavedGame sg;
    std::string text;
    ASSERT_TRUE(read_saved_file(file_, text));
    ASSERT_TRUE(parse_saved_game(text, s_.line_num, sg));
    EXPECT_NEAR(sg.entries[0].ang, before + 1.0, 1e-6);

    host_.answer = IDNO;
    EXPECT_TRUE(board_close(g));
    g.autosave.writer.flush();
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(Autosave, AFailedAutosaveIsToldOnceAndNeverDuringADrag) {
    g_.savegame_file = dir_ + "/missing/PELTODT.TXT";
    play_new();
    g_.autosave.writer.flush();
    g_.board.captured = 1;  // a piece is held: the box waits
    board_timer(g_, IDT_AUTOSAVE);
    EXPECT_TRUE(host_.texts.empty());
    g_.board.captured = 0;
    board_timer(g_, IDT_AUTOSAVE);
    ASSERT_EQ(host_.texts.size(), 1u);
    EXPECT_EQ(host_.texts[0].rfind("ゲームを自動保存できませんでした。", 0), 0u) << host_.texts[0];
    join_two(1, 0);
    g_.autosave.writer.flush();
    board_timer(g_, IDT_AUTOSAVE);
    EXPECT_EQ(host_.texts.size(), 1u) << "told once";
    EXPECT_TRUE(g_.jig) << "the game goes on";
}

TEST_F(Autosave, NothingIsWrittenWithSavingSwitchedOff) {
    s_.autosave = 0;
    play_new();
    join_two(1, 0);
    note_change(g_);
    g_.autosave.last_change -= kAutosaveQuietMs;
    board_timer(g_, IDT_AUTOSAVE);
    g_.autosave.writer.flush();
    EXPECT_FALSE(fs::exists(file_));
}

}  // namespace
