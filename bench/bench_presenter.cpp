// Presenter mode on a 1920 x 1080 screen and desk with a 999-piece puzzle (piece_num 1000 on a
// picture scaled to 1000 x 750), cut through the board's own cutting steps so every piece lives
// in its image slot: the full redraw (background copied into the back buffer, every piece drawn
// from its slot with white left out), one drag step of a held piece through the board's pointer
// handling (with its 50th and 99th percentile), and one step of dragging the desk; the full
// redraw and the drag step at other zooms, and one notch of the zoom to the next frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "construction/cutline.h"
#include "graphics/bitmap.h"
#include "graphics/ddbase.h"
#include "bench/bench_util.h"
#include "play/board.h"
#include "play/session.h"
#include "play/game.h"
#include "construction/jig.h"
#include "base/messages.h"
#include "presentation/background.h"
#include "presentation/desk.h"
#include "presentation/presenter_renderer.h"
#include "play/zoom.h"

namespace {


struct Setup : BenchGame {
    Setup() {
        s.piece_num = 1000;
        s.stretch_size = 1000;
        s.back_type = BACK_COLOUR;
        s.use_presenter = 1;
        s.autosave = 0;
        s.collect_pictures = 0;
        g.seed = 777u;
        open_desk(1920, 1080);

        const std::string file = (std::filesystem::temp_directory_path() / "bench_presenter_picture.bmp").string();
        write_bench_picture(file, 1600, 1200);
        path = file;
        start_new_puzzle(g, g.picture_path, false);
        while (g.jig->cutting()) board_posted(g, IDM_INIT_DISP);
        board_posted(g, IDM_INIT_DISP);  // play begins
        std::filesystem::remove(file);
    }
};

Setup& setup() {
    static Setup* s = new Setup;  // kept for the whole run
    return *s;
}

void BM_PresenterFullRedraw(benchmark::State& state) {
    Game& g = setup().g;
    for (auto _ : state) {
        jig_dd_disp(g, nullptr);
        benchmark::DoNotOptimize(presenter(g)->back()->row(0));
    }
    state.counters["pieces"] = g.jig->pmax;
}
BENCHMARK(BM_PresenterFullRedraw)->Unit(benchmark::kMillisecond);

// The board at zoom percent with the view at the desk's corner, fully drawn.
void zoom_to(Game& g, int32_t percent) {
    g.desk.view = Point{0, 0};
    set_board_zoom(g, percent, Point{0, 0});
    jig_dd_disp(g, nullptr);
}

// The full redraw at a zoom: the slots' scaled pictures are made by the first redraw.
void BM_PresenterZoomedFullRedraw(benchmark::State& state) {
    Game& g = setup().g;
    zoom_to(g, int32_t(state.range(0)));
    for (auto _ : state) {
        jig_dd_disp(g, nullptr);
        benchmark::DoNotOptimize(presenter(g)->back()->row(0));
    }
    zoom_to(g, 100);
}
BENCHMARK(BM_PresenterZoomedFullRedraw)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

// One notch of the wheel with Ctrl to the frame it shows: every slot's picture is scaled anew
// and the board drawn whole (50 % and 67 % in turn, so that each notch changes the zoom).
void BM_ZoomNotch(benchmark::State& state) {
    Game& g = setup().g;
    zoom_to(g, 50);
    int steps = 1;
    for (auto _ : state) {
        step_board_zoom(g, steps, Point{960, 540});
        steps = -steps;
        benchmark::DoNotOptimize(presenter(g)->back()->row(0));
    }
    zoom_to(g, 100);
}
BENCHMARK(BM_ZoomNotch)->Unit(benchmark::kMillisecond);

// A client point on the picture of the top piece, read from its slot.
Point grab_point(Game& g) {
    Jig& j = *g.jig;
    PieceEntry& e = j.pg[size_t(j.pmax - 1)];
    e.p->set_cen(900, 500);
    e.p->cur = e.p->cen;
    jig_dd_disp(g, nullptr);
    const DDBase& dd = *presenter(g);
    for (int y = dd.height(e.pno) / 2; y < dd.height(e.pno); ++y)
        for (int x = dd.width(e.pno) / 2; x < dd.width(e.pno); ++x)
            if (dd.get_pixel(e.pno, x, y) != rgb(255, 255, 255)) {
                const Point d{e.p->R.left + x, e.p->R.top + y}, c = g.desk.zoom.to_window(d, g.desk.view);
                if (g.desk.to_desk(c) == d) return c;  // a desk point that a client point shows
            }
    return Point{900, 500};
}

// With state.range(0) == 1 an autosave of the whole game is written beside the drag every
// 100 ms (far more often than play asks for one), by the game's writer thread.
void BM_PresenterDragStep(benchmark::State& state) {
    Game& g = setup().g;
    const bool autosaving = state.range(0) != 0;
    const std::string file = "/tmp/pelto-bench-autosave.txt";
    auto next_save = std::chrono::steady_clock::now();
    const Point p0 = grab_point(g);
    uint32_t t = 1000;
    board_button_down(g, Button::left, PointerEvent{p0, t, MK_LBUTTON});
    if (!g.board.holding) state.SkipWithError("no piece picked up");
    std::vector<double> us;
    us.reserve(1 << 20);
    int step = 0;
    Point p = p0;
    for (auto _ : state) {
        // To and fro over a few pixels, as a pointer moves.
        p.x += (step & 8) ? -3 : 3;
        p.y += (step & 2) ? -1 : 1;
        ++step;
        const auto a = std::chrono::steady_clock::now();
        board_mouse_move(g, PointerEvent{p, t += 10, MK_LBUTTON});
        const auto b = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        if (autosaving && b >= next_save) {
            next_save = b + std::chrono::milliseconds(100);
            g.autosave.writer.submit(file, game_saved_text(g));
        }
    }
    g.autosave.writer.flush();
    std::remove(file.c_str());
    state.SetLabel(autosaving ? "autosave writing beside" : "no autosave");
    state.counters["held"] = g.board.holding;
    board_button_up(g, Button::left, PointerEvent{p, t + 1000, 0});
    if (!us.empty()) {
        std::sort(us.begin(), us.end());
        state.counters["p50_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
}
BENCHMARK(BM_PresenterDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The drag step at a zoom (without autosave), to set beside the one at 100 %.
void BM_PresenterZoomedDragStep(benchmark::State& state) {
    Game& g = setup().g;
    zoom_to(g, int32_t(state.range(0)));
    const Point p0 = grab_point(g);
    uint32_t t = 1000;
    board_button_down(g, Button::left, PointerEvent{p0, t, MK_LBUTTON});
    if (!g.board.holding) state.SkipWithError("no piece picked up");
    int step = 0;
    Point p = p0;
    for (auto _ : state) {
        p.x += (step & 8) ? -3 : 3;
        p.y += (step & 2) ? -1 : 1;
        ++step;
        board_mouse_move(g, PointerEvent{p, t += 10, MK_LBUTTON});
    }
    board_button_up(g, Button::left, PointerEvent{p, t + 1000, 0});
    zoom_to(g, 100);
}
BENCHMARK(BM_PresenterZoomedDragStep)->Arg(100)->Arg(50)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One step of dragging the desk; with argument 1 over a tiled picture background (the default
// 128 x 128 tile size), which every step draws anew for the new view.
void BM_PresenterDeskDragStep(benchmark::State& state) {
    Game& g = setup().g;
    const std::string tile = (std::filesystem::temp_directory_path() / "bench_presenter_tile.bmp").string();
    if (state.range(0) == 1) {
        write_bench_picture(tile, 128, 128);
        g.settings.back_img = tile;
        g.settings.back_type = BACK_TILED;
    }
    const Point p0{1800, 1000};  // no piece there
    uint32_t t = 50000;
    board_button_down(g, Button::right, PointerEvent{p0, t, MK_RBUTTON});
    int step = 0;
    for (auto _ : state) {
        const Point p{p0.x - (step & 15) * 4, p0.y - (step & 7) * 3};
        ++step;
        board_mouse_move(g, PointerEvent{p, t += 10, MK_RBUTTON});
        benchmark::DoNotOptimize(presenter(g)->back()->row(0));
    }
    board_button_up(g, Button::right, PointerEvent{p0, t + 10, 0});
    g.desk.view = Point{0, 0};
    g.settings.back_type = BACK_COLOUR;
    std::filesystem::remove(tile);
}
BENCHMARK(BM_PresenterDeskDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The slots alone: one 64 x 64 picture with a see-through border drawn a thousand times.
void BM_SlotBlits(benchmark::State& state) {
    DDBase dd(1000);
    dd.init(1920, 1080);
    BitMap back(0, 1920, 1080, "BENCH", __LINE__);
    for (int i = 0; i < 1000; ++i) {
        auto pic = std::make_unique<BitMap>(0, 64, 64, "BENCH", __LINE__);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int dx = x - 32, dy = y - 32;
                pic->row(y)[x] = dx * dx + dy * dy < 26 * 26 ? 0x336699u + uint32_t(i) : 0xFFFFFFu;
            }
        dd.take_img(i, std::move(pic));
    }
    for (auto _ : state) {
        dd.back_clear(nullptr, &back, 0, 0);
        for (int i = 0; i < 1000; ++i) {
            const Rect d{(i * 37) % 1880, (i * 53) % 1040, (i * 37) % 1880 + 64, (i * 53) % 1040 + 64};
            dd.draw(&d, i, 0, 0);
        }
        benchmark::DoNotOptimize(dd.back()->row(0));
    }
}
BENCHMARK(BM_SlotBlits)->Unit(benchmark::kMillisecond);

}  // namespace
