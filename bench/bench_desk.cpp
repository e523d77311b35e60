// Desk composition on a 1920 x 1080 desk with a 999-piece puzzle (piece_num 1000 on a picture
// scaled to 1000 x 750): the full redraw (background copied in, every piece drawn with white
// left out), one drag step of the held piece (desk restored beneath its old place, saved beneath
// the new one, piece drawn), and one piece drawn by the one-pass copy against the two-pass mask
// method.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "construction/cutline.h"
#include "graphics/bitmap.h"
#include "bench/bench_util.h"
#include "play/game.h"
#include "construction/jig.h"
#include "presentation/background.h"
#include "presentation/desk.h"
#include "presentation/renderer.h"

namespace {


struct Setup : BenchGame {
    Setup() {
        s.piece_num = 1000;
        s.stretch_size = 1000;
        s.back_type = BACK_COLOUR;
        s.use_presenter = 0;  // the desk image; the presenter has its own benchmark
        open_desk(1920, 1080);

        const std::string file = (std::filesystem::temp_directory_path() / "bench_desk_picture.bmp").string();
        write_bench_picture(file, 1600, 1200);
        std::string p = file;
        g.jig = std::make_unique<Jig>(g.jig_context(), p, 777u);
        while (g.jig->cutting()) g.jig->cut_next();
        std::filesystem::remove(file);
        render_background(g, true);
    }
};

Setup& setup() {
    static Setup* s = new Setup;  // kept for the whole run
    return *s;
}

void BM_DeskFullRedraw(benchmark::State& state) {
    Game& g = setup().g;
    for (auto _ : state) {
        g.desk.image->bit_blt(0, 0, g.desk.desk_w, g.desk.desk_h, *g.desk.back, 0, 0, SRCCOPY, "BENCH", __LINE__);
        jig_disp(g, nullptr);
        benchmark::DoNotOptimize(g.desk.image->row(0));
    }
    state.counters["pieces"] = g.jig->pmax;
}
BENCHMARK(BM_DeskFullRedraw)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state) {
    Game& g = setup().g;
    Piece& held = pick_up_top_piece(g);
    int step = 0;
    for (auto _ : state) {
        drag_step(g, held, step);
        benchmark::DoNotOptimize(g.desk.image->row(0));
    }
    state.counters["piece_w"] = held.width;
    state.counters["piece_h"] = held.height;
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// A drag step and the paint that shows it at a zoom: the picture of the window part around the
// piece's old and new places, as the board window asks for it; with the second argument 1, of
// all of the window (as every paint made it before).
void BM_DeskZoomedDragPaint(benchmark::State& state) {
    Game& g = setup().g;
    g.desk.zoom.percent = int32_t(state.range(0));
    const bool whole = state.range(1) != 0;
    Piece& held = pick_up_top_piece(g);
    int step = 0;
    for (auto _ : state) {
        const Rect old = held.R;
        drag_step(g, held, step);
        const Rect both{std::min(old.left, held.R.left), std::min(old.top, held.R.top),
                        std::max(old.right, held.R.right), std::max(old.bottom, held.R.bottom)};
        const Rect w = g.desk.zoom.window_rect(both, g.desk.shift());
        const BoardPicture pic = renderer(g).picture(g, whole ? nullptr : &w);
        benchmark::DoNotOptimize(pic.bitmap->row(0));
    }
    g.desk.zoom.percent = 100;
}
BENCHMARK(BM_DeskZoomedDragPaint)->Args({100, 0})->Args({50, 0})->Args({50, 1})->Args({67, 0})->Unit(benchmark::kMicrosecond);

const Piece& sample_piece() { return *setup().g.jig->pg[500].p; }

void BM_PieceOnePass(benchmark::State& state) {
    Game& g = setup().g;
    const Piece& p = sample_piece();
    for (auto _ : state) {
        mask_blt(g.desk, 700, 400, p.rot->width(), p.rot->height(), *p.rot, 0, 0);
        benchmark::DoNotOptimize(g.desk.image->row(400));
    }
}
BENCHMARK(BM_PieceOnePass)->Unit(benchmark::kMicrosecond);

// The two-pass method with its two temporary pictures, for comparison.
void BM_PieceMaskMethod(benchmark::State& state) {
    Game& g = setup().g;
    const BitMap& s = *sample_piece().rot;
    for (auto _ : state) {
        BitMap c(0, s.width(), s.height(), "BENCH", __LINE__);
        c.bit_blt(0, 0, s.width(), s.height(), s, 0, 0, SRCCOPY, "BENCH", __LINE__);
        BitMap m(1, s.width(), s.height(), "BENCH", __LINE__);
        m.bit_blt(0, 0, s.width(), s.height(), c, 0, 0, NOTSRCCOPY, "BENCH", __LINE__);
        g.desk.image->bit_blt(700, 400, s.width(), s.height(), m, 0, 0, SRCPAINT, "BENCH", __LINE__);
        g.desk.image->bit_blt(700, 400, s.width(), s.height(), c, 0, 0, SRCAND, "BENCH", __LINE__);
        benchmark::DoNotOptimize(g.desk.image->row(400));
    }
}
BENCHMARK(BM_PieceMaskMethod)->Unit(benchmark::kMicrosecond);

}  // namespace
