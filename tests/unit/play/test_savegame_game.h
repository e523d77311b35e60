// A game for the saved-game tests: a 5 x 4 puzzle played a little (joins, flips, angles, a
// scrolled view, time on the clock), a second game as the program at its next start, and a
// host that answers every question the same way.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "play/session.h"
#include "base/host.h"
#include "test_joining_game.h"

struct AnsweringHost : Host {
    int answer = IDYES;
    std::vector<std::string> texts, captions;
    int message_box(WindowId, std::string_view t, std::string_view c, unsigned) override {
        texts.emplace_back(t);
        captions.emplace_back(c);
        return answer;
    }
};

inline std::string read_all(const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
inline void write_all(const std::string& f, const std::string& t) { std::ofstream(f, std::ios::binary) << t; }

inline bool same_pixels(const BitMap& a, const BitMap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.row(y)[x] & 0xFFFFFF) != (b.row(y)[x] & 0xFFFFFF)) return false;
    return true;
}

class SaveGame : public PlayGame {
protected:
    void SetUp() override {
        PlayGame::SetUp();
        prev_host_ = set_host(&host_);
        file_ = dir_ + "/PELTODT.TXT";
        g_.savegame_file = file_;
    }
    void TearDown() override {
        set_host(prev_host_);
        if (g2_) {
            g2_->jig.reset();
            finish_window(*g2_);
        }
        PlayGame::TearDown();
    }

    // A 5 x 4 game with two joins (one of three cells), flipped pieces, free angles, a scrolled
    // view and 1234 seconds on the clock.
    void play_some() {
        s_.rotation = 234;
        start(400, 300, 20);
        ASSERT_EQ(jig().pmax, 20);
        // Cells 0, 1 and 5 become one piece, cells 18 and 19 another.
        auto join = [&](int cell, int into_cell) {
            pick(index_of_cell(cell));
            ASSERT_FALSE(joint(g_, jig().pi[size_t(into_cell)].pno).empty());
        };
        join(1, 0);
        join(5, 0);
        join(19, 18);
        ASSERT_EQ(jig().pmax, 17);
        turn_over(index_of_cell(0));
        turn_over(index_of_cell(7));
        place(index_of_cell(3), RefPoint{700, 500}, 0.5);
        place(index_of_cell(7), RefPoint{300, 200}, deg(90));
        place(index_of_cell(18), RefPoint{900, 700}, 2.25);
        redraw_all();
        g_.desk.view = Point{120, 80};
        g_.clock.elapsed = 1234;
    }

    // A second game, as the program at its next start: same settings, its own desk and board.
    Game& fresh_game() {
        path2_.clear();
        g2_ = std::make_unique<Game>(s_, path2_);
        g2_->win = &win2_;
        g2_->savegame_file = file_;
        line_const_init(g2_->lines, s_);
        g2_->desk.client = win2_.client;
        init_window(*g2_, 1600, 1200);
        return *g2_;
    }

    AnsweringHost host_;
    Host* prev_host_ = nullptr;
    std::string file_;
    std::string path2_;
    std::unique_ptr<Game> g2_;
    FakeBoardWindow win2_;
};
