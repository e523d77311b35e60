// A game on a fake board for the drawing tests: 20 pieces of a picture at its own size on a
// 1600 x 1200 desk, in either drawing mode, cut to the end.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/host.h"
#include "fake_board_window.h"
#include "graphics/bitmap.h"
#include "play/board.h"
#include "play/game.h"
#include "play/session.h"
#include "presentation/renderer.h"

struct BoardPlay {
    Settings s;
    std::string path;
    FakeBoardWindow win;
    std::unique_ptr<Game> g;

    // ddraw: the presenter (1) or the desk image (0); setup changes the settings before the start.
    BoardPlay(const std::string& picture, int ddraw, Rect client, const std::function<void(Settings&)>& setup) {
        s.piece_num = 20;
        s.stretch_size = 0;
        s.collect_pictures = 0;
        s.autosave = 0;
        s.desk_w = 1600;
        s.desk_h = 1200;
        s.bevel = 1;
        s.back_color = rgb(30, 60, 90);
        s.use_presenter = ddraw;
        setup(s);
        path = picture;
        g = std::make_unique<Game>(s, path);
        g->seed = 11;
        g->win = &win;
        win.client = client;
        board_create(*g, 1600, 1200);
        win.run_posted(*g);
    }
    ~BoardPlay() { register_emergency_save(nullptr); }  // board_create registered this game
    BoardPlay(const BoardPlay&) = delete;
    BoardPlay& operator=(const BoardPlay&) = delete;

    Jig& jig() { return *g->jig; }

    // What the board shows, as the board window paints it: the renderer's picture (the back
    // buffer, or the desk image through the view at the zoom), the background colour beyond it.
    std::vector<uint32_t> visible() const {
        const Rect c = win.client;
        std::vector<uint32_t> out(size_t(c.width()) * size_t(c.height()), colorref_to_pixel(s.back_color));
        const BoardPicture pic = renderer(*g).picture(*g);
        if (!pic.bitmap) return out;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                const int px = x + pic.origin.x, py = y + pic.origin.y;
                if (px >= 0 && py >= 0 && px < pic.bitmap->width() && py < pic.bitmap->height())
                    out[size_t(y) * size_t(c.width()) + size_t(x)] = pic.bitmap->row(py)[px];
            }
        return out;
    }

    void press(Button b, Point p, uint32_t t, unsigned keys) { board_button_down(*g, b, PointerEvent{p, t, keys}); }
    void move(Point p, uint32_t t, unsigned keys) { board_mouse_move(*g, PointerEvent{p, t, keys}); }
    void release(Button b, Point p, uint32_t t, unsigned keys = 0) { board_button_up(*g, b, PointerEvent{p, t, keys}); }
};

// A host that answers every message box with No.
struct SilentHost : Host {
    int message_box(WindowId, std::string_view, std::string_view, unsigned) override { return IDNO; }
};

// A drawing test whose game talks to a SilentHost.
class SilentHostTest : public ::testing::Test {
protected:
    void SetUp() override { prev_ = set_host(&host_); }
    void TearDown() override { set_host(prev_); }
    SilentHost host_;
    Host* prev_ = nullptr;
};

// Saves a 400 x 300 picture with detail everywhere (20 pieces of 80 x 75) as BMP file `path`;
// the red of column x is x * red_step.
inline void save_detailed_picture(const std::string& path, int red_step) {
    BitMap pic(0, 400, 300, "test", __LINE__);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            pic.row(y)[x] = uint32_t((x * red_step) & 0xFF) << 16 | uint32_t((y * 3) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
    EXPECT_TRUE(bmpsave(path, pic, 0, 0, 0, 0));
}
