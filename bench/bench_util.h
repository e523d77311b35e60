// What the benchmarks share: a board window that does nothing, of a given client size, a game
// on such a board, and a test picture.
#pragma once
#include <string>

#include "graphics/bitmap.h"
#include "construction/cutline.h"
#include "play/game.h"
#include "presentation/desk.h"
#include "presentation/renderer.h"

struct QuietBoard : BoardWindow {
    explicit QuietBoard(Rect c = Rect{0, 0, 1920, 1080}) : client(c) {}
    Rect client;
    Rect client_rect() const override { return client; }
    void show_now(const Rect&) override {}
    void repaint_now() override {}
    void invalidate() override {}
    void post(int, intptr_t, intptr_t) override {}
    void set_timer(int, int) override {}
    void kill_timer(int) override {}
    void capture_mouse() override {}
    void release_mouse() override {}
    void set_title(const std::string&) override {}
    void push_wait_cursor() override {}
    void push_arrow_cursor() override {}
    void pop_cursor() override {}
    void bring_to_front() override {}
};

// Writes a w x h picture with detail everywhere (and no pure black or white) as a BMP file.
inline void write_bench_picture(const std::string& file, int w, int h) {
    BitMap pic(0, w, h, "BENCH", __LINE__);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic.row(y)[x] = uint32_t((x * 7 + y * 3) % 253 + 1) << 16 | uint32_t((x * 13 + y * 29) & 0xFF) << 8 |
                            uint32_t((x ^ y) & 0xFF);
    bmpsave(file, pic, 0, 0, 0, 0);
}

// A game on a quiet board. The benchmark sets what it needs in `s`, then opens the desk as the
// board does at its creation.
struct BenchGame {
    Settings s;
    std::string path;
    QuietBoard win;
    Game g{s, path};

    explicit BenchGame(Rect client = Rect{0, 0, 1920, 1080}) : win(client) {}
    void open_desk(int screen_w, int screen_h) {
        line_const_init(g.lines, s);
        g.win = &win;
        g.desk.client = win.client_rect();
        init_window(g, screen_w, screen_h);
    }
};

// Takes the puzzle's top piece up at (900, 500) as a drag starts: the desk beneath it without it,
// saved, then the piece on top.
inline Piece& pick_up_top_piece(Game& g) {
    Jig& j = *g.jig;
    Piece& held = *j.pg[size_t(j.pmax - 1)].p;
    held.set_cen(900, 500);
    held.cur = held.cen;
    renderer(g).show_picked_up(g, held.R);
    return held;
}

// One step of a drag, to and fro over a few pixels as a pointer moves; `step` counts the steps.
inline void drag_step(Game& g, Piece& held, int& step) {
    const Rect old = held.R;
    const int dx = (step++ & 8) ? -3 : 3;
    held.move(Point{held.cur.x + dx, held.cur.y + 1 - (step & 2)});
    renderer(g).show_held_moved(g, old, held.R);
}
