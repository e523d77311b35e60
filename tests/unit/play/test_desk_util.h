// A game with a desk and a recording board window for the desk, background and title tests,
// and puzzles cut from generated pictures.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "construction/cutline.h"
#include "fake_board_window.h"
#include "held_piece_util.h"
#include "graphics/bitmap.h"
#include "play/game.h"
#include "construction/jig.h"
#include "presentation/desk.h"

namespace desk_test {

class DeskGame : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = testing::TempDir() + "desk_test_" + info->test_suite_name() + "_" + info->name();
        std::filesystem::create_directories(dir_);
        s_.stretch_size = 0;
        s_.piece_num = 20;
        s_.bevel = 1;
        s_.back_type = 243;
        s_.back_color = rgb(40, 90, 160);
        s_.use_presenter = 0;  // these tests look at the desk image; the presenter has its own tests
        s_.autosave = 0;  // no autosave: the saved game has tests of its own
        line_const_init(g_.lines, s_);
        g_.win = &win_;
        g_.desk.client = win_.client;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes a w x h picture with colours varying from pixel to pixel and returns its path.
    std::string picture(int w, int h, const char* name = "pic.bmp") {
        BitMap bm(0, w, h, "test", __LINE__);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bm.row(y)[x] = (uint32_t(x * 7 + y * 13) & 0xFF) << 16 | uint32_t(x & 0xFF) << 8 | uint32_t(y & 0xFF);
        const std::string path = dir_ + "/" + name;
        EXPECT_TRUE(bmpsave(path, bm, 0, 0, 0, 0));
        return path;
    }

    // A new puzzle from a w x h picture (not cut yet); the title shows `path_`.
    void new_puzzle(int w, int h) {
        path_ = picture(w, h);
        std::string p = path_;
        g_.jig = std::make_unique<Jig>(g_.jig_context(), p, 4321u);
        ASSERT_GT(g_.jig->pmax, 0);
        // A puzzle drawn into the desk image starts on the background, as in the game.
        if (!renderer(g_).piece_slots()) refresh_image(g_.desk);
    }
    void cut_all() {
        while (g_.jig->cutting()) ASSERT_GE(g_.jig->cut_next().index, 0);
    }

    std::string dir_, path_;
    Settings s_;
    std::string picture_path_;
    FakeBoardWindow win_;
    Game g_{s_, picture_path_};
};

// Pixel words of a bitmap, top row first.
inline std::vector<uint32_t> pixels(const BitMap& bm) {
    std::vector<uint32_t> v;
    for (int y = 0; y < bm.height(); ++y) v.insert(v.end(), bm.row(y), bm.row(y) + bm.width());
    return v;
}

}  // namespace desk_test
