// The board and the picture browser: the browser opens at a start without a picture, hears of
// every pointer move, closes for a dropped picture, and a pick starts a puzzle (browser hidden)
// or sets the background (browser closed).
#include <gtest/gtest.h>

#include <filesystem>

#include "base/host.h"
#include "fake_board_window.h"
#include "graphics/bitmap.h"
#include "play/board.h"
#include "base/messages.h"
#include "play/picture_browser.h"
#include "tests/unit/common/temp_dir.h"

namespace {
struct QuietHost : Host {
    std::vector<std::string> texts;
    int message_box(WindowId, std::string_view t, std::string_view, unsigned) override {
        texts.emplace_back(t);
        return IDOK;
    }
};

struct RecordingBrowser : PictureBrowser {
    bool open_ = false, shown = false;
    std::vector<std::string> calls;
    void open(const std::string& folder, PickMode mode) override {
        calls.push_back("open " + folder + " " + pick_caption(mode));
        open_ = shown = true;
    }
    bool exists() const override { return open_; }
    void show() override { calls.push_back("show"); shown = true; }
    void hide() override { calls.push_back("hide"); shown = false; }
    void close() override { calls.push_back("close"); open_ = shown = false; }
    void mouse_out() override { calls.push_back("mouse_out"); }
};

void write_picture(const std::string& file, uint32_t colour) {
    BitMap pic(0, 200, 150, "test", __LINE__);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) pic.row(y)[x] = colour ^ uint32_t((x * 3 + y) & 0x3F);
    ASSERT_TRUE(bmpsave(file, pic, 0, 0, 0, 0));
}

class ViewEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(tmp_ / "data");
        std::filesystem::create_directory(tmp_ / "bkimg");
        write_picture(tmp_ / "data/pic.bmp", 0x00406080);
        write_picture(tmp_ / "bkimg/tile.bmp", 0x00208020);
        s_.piece_num = 4;
        s_.stretch_size = 0;
        s_.collect_pictures = 0;
        s_.desk_w = 800;
        s_.desk_h = 600;
        s_.back_type = 243;
        s_.use_presenter = 0;
        s_.autosave = 0;
        s_.guide_window = 0;
        prev_ = set_host(&host_);
    }
    void TearDown() override {
        g_.reset();
        set_host(prev_);
    }
    Game& create(const std::string& picture) {
        path_ = picture;
        g_ = std::make_unique<Game>(s_, path_);
        g_->seed = 5;
        g_->win = &win_;
        g_->browser = &browser_;
        board_create(*g_, 800, 600);
        win_.run_posted(*g_);
        return *g_;
    }
    // A pick of the browser as the board receives it (mode and path come with the message),
    // and what the board posts in answer.
    void pick(Game& g, PickMode mode, const std::string& path) {
        view_end(g, BrowserPick{mode, path});
        win_.run_posted(g);
    }

    TempDir tmp_;
    InFolder in_{tmp_.path()};
    Settings s_;
    std::string path_;
    QuietHost host_;
    Host* prev_ = nullptr;
    FakeBoardWindow win_;
    RecordingBrowser browser_;
    std::unique_ptr<Game> g_;
};
}  // namespace

TEST_F(ViewEndTest, TheBrowserOpensAtAStartWithoutAPictureWhenTheViewSettingSaysSo) {
    struct Case { bool open_browser; std::string picture; bool opened; };
    const Case cases[] = {
        {true, "", true}, {false, "", false}, {true, "data/pic.bmp", false},
        {true, "data/missing.bmp", false},  // a picture was named: no browser, even when it fails
    };
    for (const Case& c : cases) {
        browser_ = RecordingBrowser{};
        s_.open_browser = c.open_browser;
        create(c.picture);
        EXPECT_EQ(browser_.calls, c.opened ? std::vector<std::string>{"open data\\ 選択"} : std::vector<std::string>{})
            << c.open_browser << " " << c.picture;
    }
}

TEST_F(ViewEndTest, APuzzlePickHidesTheBrowserAndStartsThePicturesPuzzle) {
    Game& g = create("");
    pick(g, PickMode::puzzle, "data\\pic.BMP");
    EXPECT_EQ(browser_.calls.back(), "hide");
    EXPECT_TRUE(browser_.exists());
    ASSERT_TRUE(g.in_play());
    EXPECT_EQ(path_, "data\\pic.BMP");
    EXPECT_EQ(g.jig->pmax, 4);

    // A picture that cannot be loaded keeps the game in play.
    Jig* before = g.jig.get();
    pick(g, PickMode::puzzle, "data\\gone.BMP");
    EXPECT_EQ(g.jig.get(), before);
    EXPECT_EQ(path_, "data\\pic.BMP");

    // Nothing chosen: only hidden.
    browser_.calls.clear();
    pick(g, PickMode::puzzle, "");
    EXPECT_EQ(browser_.calls, std::vector<std::string>{"hide"});
    EXPECT_EQ(g.jig.get(), before);
}

TEST_F(ViewEndTest, ABackgroundPickClosesTheBrowserAndPaintsTheDesk) {
    s_.open_browser = 0;
    Game& g = create("data/pic.bmp");
    const COLORREF before = g.desk.back->get_pixel(5, 5);
    s_.back_type = BACK_TILED;
    browser_.open("bkimg\\", PickMode::background);
    pick(g, PickMode::background, "bkimg\\tile.BMP");
    EXPECT_EQ(browser_.calls.back(), "close");
    EXPECT_EQ(s_.back_img, "bkimg\\tile.BMP");
    EXPECT_NE(g.desk.back->get_pixel(5, 5), before);
    EXPECT_EQ(g.desk.back->get_pixel(5, 5), pixel_to_colorref(0x00208020 ^ uint32_t(20 & 0x3F)));
    EXPECT_TRUE(g.in_play());
}

TEST_F(ViewEndTest, PointerMovesOverTheBoardClearTheHighlightAndADropClosesTheBrowser) {
    Game& g = create("");
    board_mouse_move(g, PointerEvent{{10, 10}, 0, 0});  // no puzzle yet: still told
    EXPECT_EQ(browser_.calls.back(), "mouse_out");
    board_drop_file(g, tmp_ / "data/pic.bmp");
    EXPECT_FALSE(browser_.exists());
    EXPECT_EQ(browser_.calls.back(), "close");
    // Without a browser window nothing is told.
    browser_.calls.clear();
    board_mouse_move(g, PointerEvent{{10, 10}, 0, 0});
    EXPECT_TRUE(browser_.calls.empty());
}
