// The single-colour background: both images take the colour, and a redisplay puts the pieces
// back over it and repaints the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/background.h"
#include "presentation/desk.h"
#include "test_desk_util.h"

namespace {

using desk_test::pixels;

class BackgroundColour : public desk_test::DeskGame {
protected:
    void SetUp() override {
        DeskGame::SetUp();
        s_.use_presenter = 0;  // pieces are composed in the desk image
        win_.client = Rect{0, 0, 320, 240};
        g_.desk.client = win_.client;
        init_window(g_, 320, 240);
    }
    // Background only, then every piece drawn over it: what a redisplay must give.
    std::vector<uint32_t> redrawn() {
        BitMap keep(0, 320, 240, "test", __LINE__);
        keep.bit_blt(0, 0, 320, 240, *g_.desk.image, 0, 0, SRCCOPY, "test", __LINE__);
        g_.desk.image->bit_blt(0, 0, 320, 240, *g_.desk.back, 0, 0, SRCCOPY, "test", __LINE__);
        jig_disp(g_, nullptr);
        std::vector<uint32_t> v = pixels(*g_.desk.image);
        g_.desk.image->bit_blt(0, 0, 320, 240, keep, 0, 0, SRCCOPY, "test", __LINE__);
        return v;
    }
};

TEST_F(BackgroundColour, FillsBothImagesWithTheColourSetting) {
    new_puzzle(200, 150);
    cut_all();
    jig_disp(g_, nullptr);
    s_.back_color = rgb(0x12, 0x34, 0x56);  // a colour reference: red in the low byte
    backrgb(g_, false, false);
    const std::vector<uint32_t> plain(320u * 240u, 0x123456u);
    EXPECT_EQ(pixels(*g_.desk.back), plain);
    // Without redisplay the desk image holds the background alone and nothing is shown.
    EXPECT_EQ(pixels(*g_.desk.image), plain);
    EXPECT_EQ(win_.repaints, 0);
}

TEST_F(BackgroundColour, RedisplayDrawsThePiecesOverTheNewColourAndRepaints) {
    new_puzzle(200, 150);
    cut_all();
    s_.back_color = rgb(200, 10, 10);
    backrgb(g_, false, true);
    EXPECT_EQ(pixels(*g_.desk.back), std::vector<uint32_t>(320u * 240u, 0xC80A0Au));
    const std::vector<uint32_t> want = redrawn();
    EXPECT_EQ(pixels(*g_.desk.image), want);
    EXPECT_NE(want, pixels(*g_.desk.back));  // the pieces are there
    EXPECT_EQ(win_.repaints, 1);
}

TEST_F(BackgroundColour, RedisplayWithoutAPuzzleOrDuringCutting) {
    s_.back_color = rgb(1, 2, 3);
    render_background(g_, true);
    EXPECT_EQ(pixels(*g_.desk.shown()), std::vector<uint32_t>(320u * 240u, 0x010203u));
    EXPECT_EQ(win_.repaints, 1);

    // Half cut: the pieces cut so far stay on the desk under the new colour.
    new_puzzle(200, 150);
    for (int i = 0; i < 10; ++i) g_.jig->cut_next();
    s_.back_color = rgb(9, 8, 7);
    render_background(g_, true);
    const std::vector<uint32_t> want = redrawn();
    EXPECT_EQ(pixels(*g_.desk.image), want);
    EXPECT_NE(want, pixels(*g_.desk.back));
    EXPECT_EQ(win_.repaints, 2);
}

TEST_F(BackgroundColour, WithoutDeskNothingHappens) {
    finish_window(g_);
    backrgb(g_, false, true);
    EXPECT_FALSE(g_.desk.image);
    EXPECT_EQ(win_.repaints, 0);
}

}  // namespace
