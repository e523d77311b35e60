// A game with a real puzzle for the joining and turning tests: a generated picture, a fixed
// seed, every piece cut and drawn on the desk, and the board's pick-up and drag reproduced so
// the desk image stays what the board would have made of it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "construction/cutline.h"
#include "construction/piece.h"
#include "fake_board_window.h"
#include "held_piece_util.h"
#include "graphics/bitmap.h"
#include "play/game.h"
#include "play/joining.h"
#include "presentation/desk.h"
#include "presentation/title.h"

inline constexpr double kTestTwoPi = 2.0 * std::numbers::pi;
inline double deg(double d) { return d * kTestTwoPi / 360.0; }

class PlayGame : public testing::Test {
protected:
    void SetUp() override {
        // Named after the test program too, so that test runs of several build folders at once
        // stay apart (a death test's child runs the same program and finds the same folder).
        const size_t program = std::hash<std::string>{}(std::filesystem::read_symlink("/proc/self/exe").string());
        dir_ = testing::TempDir() + "pelto_play_" + std::to_string(program % 1000000) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir_);
        s_.stretch_size = 0;
        s_.bevel = 0;
        s_.back_type = 243;  // a single colour: no background picture file needed
        s_.back_color = 0x00406080;
        s_.desk_w = 1600;
        s_.desk_h = 1200;
        // Pieces start face-up and unturned unless a test asks otherwise.
        s_.rotation = 235;
        s_.flip = 0;
        s_.use_presenter = 0;  // these tests look at the desk image; the presenter has its own tests
        g_.win = &win_;
        // An autosave of a game that comes into play lands in this test's own folder.
        g_.savegame_file = dir_ + "/PELTODT.TXT";
        line_const_init(g_.lines, s_);
        g_.desk.client = win_.client;
        init_window(g_, 1600, 1200);
    }
    void TearDown() override {
        g_.autosave.writer.flush();
        g_.jig.reset();
        finish_window(g_);
        std::filesystem::remove_all(dir_);
    }

    // Builds a w x h picture puzzle of about `pieces` pieces, cuts every piece, draws the desk
    // and starts the play clock, as the board does after the last cutting step.
    void start(int w, int h, int pieces, uint32_t seed = 77) {
        BitMap bm(0, w, h, "test", __LINE__);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bm.row(y)[x] = (uint32_t(x * 7 + y * 13) & 0xFF) << 16 | uint32_t((x * 3) & 0xFF) << 8 |
                               uint32_t((y * 5 + x) & 0xFF);
        path_ = dir_ + "/pic.bmp";
        ASSERT_TRUE(bmpsave(path_, bm, 0, 0, 0, 0));
        s_.piece_num = pieces;
        g_.jig = std::make_unique<Jig>(g_.jig_context(), path_, seed);
        ASSERT_GT(g_.jig->pmax, 0);
        // The session records the grid of the puzzle in play, as a new puzzle's start does.
        g_.session.sv_piece_num = g_.jig->built_piece_num;
        g_.session.sv_stretch_sz = g_.jig->built_stretch_sz;
        while (g_.jig->cutting()) ASSERT_GE(g_.jig->cut_next().index, 0);
        redraw_all();
        windowtitle(g_, 0);
    }

    Jig& jig() { return *g_.jig; }
    PieceEntry& entry(int i) { return jig().pg[size_t(i)]; }
    int held_index() { return jig().pmax - 1; }
    int cw() { return jig().width / jig().w_num; }
    int ch() { return jig().height / jig().h_num; }

    int index_of_pno(int pno) {
        for (int i = 0; i < jig().pmax; ++i)
            if (entry(i).pno == pno) return i;
        return -1;
    }
    int index_of_cell(int k) { return index_of_pno(jig().pi[size_t(k)].pno); }

    // Sets entry i's angle and centres it so that its reference point is q + off.
    void place(int i, RefPoint q, double ang, Point off = {}) {
        Piece& p = *entry(i).p;
        p.ang = ang;
        p.render(ang, s_.bevel != 0);
        const Point v = rot_point(Point{entry(i).diff_x1, -entry(i).diff_y1}, std::fmod(ang, kTestTwoPi));
        p.set_cen(int32_t(q.x - v.x + off.x), int32_t(q.y + v.y + off.y));
    }

    // Turns entry i over where it lies, as a flip does (offset mirrored, picture mirrored).
    void turn_over(int i) {
        entry(i).diff_x0 = jig().width - entry(i).diff_x0;
        entry(i).diff_x1 = entry(i).diff_x0;
        entry(i).p->flip(s_.bevel != 0);
    }

    // The desk image drawn anew: background, then every piece not in a tray, in stacking order.
    void redraw_all() {
        Desk& d = g_.desk;
        d.image->bit_blt(0, 0, d.desk_w, d.desk_h, *d.back, 0, 0, SRCCOPY, "test", __LINE__);
        for (int i = 0; i < jig().pmax; ++i)
            if (!entry(i).in_tray) piece_disp(g_, *entry(i).p, nullptr);
    }

    // The board's pick-up of entry i: it goes to the top of the stack and is held; the desk
    // beneath it is saved and the piece drawn over it.
    void pick(int i) {
        Jig& j = jig();
        std::rotate(j.pg.begin() + i, j.pg.begin() + i + 1, j.pg.begin() + j.pmax);
        g_.board.holding = 1;
        Piece& p = *entry(held_index()).p;
        p.cur = p.cen;
        erase_under(g_.desk, p.R);
        for (int k = 0; k < j.pmax - 1; ++k)
            if (!entry(k).in_tray) piece_disp(g_, *entry(k).p, &p.R);
        save_under(g_);
        piece_disp(g_, p, nullptr);
        g_.session.selected = held_index();
    }

    // The board's drag of the held piece to a new place and angle (reference point q + off).
    void drag_held(RefPoint q, double ang, Point off = {}) {
        const Rect old = entry(held_index()).p->R;
        place(held_index(), q, ang, off);
        restore_under(g_, old);
        save_under(g_);
        piece_disp(g_, *entry(held_index()).p, nullptr);
    }

    // The desk image equals the desk drawn anew from the background and the pieces.
    ::testing::AssertionResult desk_consistent() {
        const Desk& d = g_.desk;
        Desk fresh;
        fresh.desk_w = d.desk_w;
        fresh.desk_h = d.desk_h;
        fresh.image = std::make_unique<BitMap>(0, d.desk_w, d.desk_h, "test", __LINE__);
        fresh.image->bit_blt(0, 0, d.desk_w, d.desk_h, *d.back, 0, 0, SRCCOPY, "test", __LINE__);
        for (int i = 0; i < jig().pmax; ++i) {
            const Piece& p = *entry(i).p;
            if (!entry(i).in_tray) mask_blt(fresh, p.R.left, p.R.top, p.width, p.height, *p.rot, -p.rot_at.x, -p.rot_at.y);
        }
        for (int y = 0; y < d.desk_h; ++y)
            for (int x = 0; x < d.desk_w; ++x)
                if ((d.image->row(y)[x] & 0xFFFFFF) != (fresh.image->row(y)[x] & 0xFFFFFF))
                    return ::testing::AssertionFailure() << "desk differs at " << x << "," << y;
        return ::testing::AssertionSuccess();
    }

    Settings s_;
    std::string path_;
    Game g_{s_, path_};
    FakeBoardWindow win_;
    std::string dir_;
};
