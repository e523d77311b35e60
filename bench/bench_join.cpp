// Putting a piece down on a 1000-piece puzzle: the fit test through the held piece's own cells
// against the scan of every cell for every candidate, at the start of a game (every piece
// loose) and in mid-game; and the join of a single piece into a group of 481 cells (the merged
// picture, its rendering and the desk redrawn under it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "construction/cut.h"
#include "construction/cutline.h"
#include "construction/piece.h"
#include "graphics/bitmap.h"
#include "play/game.h"
#include "play/joining.h"
#include "presentation/desk.h"
#include "settings/settings.h"

namespace {

// 40 x 25 cells, every one its own piece, the pieces strewn over the desk so that none fits:
// both methods then look at every candidate.
std::unique_ptr<PuzzleCore> loose_puzzle() {
    auto pz = std::make_unique<PuzzleCore>();
    pz->w_num = 40;
    pz->h_num = 25;
    pz->width = 1000;
    pz->height = 1000;
    pz->pmax = 1000;
    std::mt19937 r(5);
    std::uniform_int_distribution<int> pos(0, 1600);
    for (int k = 0; k < 1000; ++k) {
        pz->pi[size_t(k)].pno = k;
        PieceEntry& e = pz->pg[size_t(k)];
        e.pno = k;
        e.p = std::make_unique<Piece>();
        e.p->set_cen(pos(r), pos(r));
        e.diff_x1 = 500 - (k % 40) * 25 - 12;
        e.diff_y1 = 500 - (k / 40) * 40 - 20;
    }
    return pz;
}

// The same puzzle in mid-game: the left half of every row joined into one group per row pair,
// the held piece a loose cell beside them.
std::unique_ptr<PuzzleCore> mid_game_puzzle() {
    auto pz = loose_puzzle();
    for (int k = 0; k < 1000; ++k) {
        const int c = k % 40, r = k / 40;
        if (c < 20) pz->pi[size_t(k)].pno = (r / 2) * 80;
    }
    int n = 0;
    for (int i = 0; i < 1000; ++i) {
        const int pno = pz->pg[size_t(i)].pno;
        bool used = false;
        for (int k = 0; k < 1000 && !used; ++k) used = pz->pi[size_t(k)].pno == pno;
        if (used) pz->pg[size_t(n++)] = std::move(pz->pg[size_t(i)]);
    }
    pz->pmax = n;
    // Held: the loose cell at column 20, row 12.
    for (int i = 0; i < n; ++i)
        if (pz->pg[size_t(i)].pno == 12 * 40 + 20) std::swap(pz->pg[size_t(i)], pz->pg[size_t(n - 1)]);
    return pz;
}

void BM_JointCheckIndex(benchmark::State& state) {
    const auto pz = state.range(0) ? mid_game_puzzle() : loose_puzzle();
    for (auto _ : state) benchmark::DoNotOptimize(joint_check(*pz, pz->pmax - 1));
    state.SetLabel(state.range(0) ? "mid-game" : "all loose");
}
BENCHMARK(BM_JointCheckIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_JointCheckScan(benchmark::State& state) {
    const auto pz = state.range(0) ? mid_game_puzzle() : loose_puzzle();
    for (auto _ : state) benchmark::DoNotOptimize(joint_check_scan(*pz, pz->pmax - 1));
    state.SetLabel(state.range(0) ? "mid-game" : "all loose");
}
BENCHMARK(BM_JointCheckScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A real 999-piece puzzle (1000 x 750 picture, 37 x 27 cells of 27 x 27) with rows 0..12 joined
// into one group of 481 cells; each iteration drops the cell below the middle of that group
// exactly in place and puts it down.
class JoinSetup {
public:
    JoinSetup() : g_(s_, path_) {
        s_.stretch_size = 0;
        s_.piece_num = 1000;
        s_.bevel = 1;
        s_.rotation = ROTATION_NONE;
        s_.flip = 0;
        s_.back_type = BACK_COLOUR;
        s_.desk_w = 1600;
        s_.desk_h = 1200;
        dir_ = std::filesystem::temp_directory_path() / ("bench_join_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        BitMap pic(0, 1000, 750, "BENCH", __LINE__);
        for (int y = 0; y < 750; ++y)
            for (int x = 0; x < 1000; ++x)
                pic.set_pixel(x, y, rgb(1 + (x * 7 + y * 3) % 253, (x * 13 + y * 29) & 0xFF, (x ^ y) & 0xFF));
        path_ = (dir_ / "pic.bmp").string();
        bmpsave(path_, pic, 0, 0, 0, 0);
        line_const_init(g_.lines, s_);
        g_.desk.client = Rect{0, 0, 1024, 768};
        init_window(g_, 1600, 1200);
        g_.jig = std::make_unique<Jig>(g_.jig_context(), path_, 99u);
        Jig& j = *g_.jig;
        while (j.cutting()) j.cut_next();

        // Rows 0..12 become group 0, its piece rebuilt and laid at angle 0.
        const int group_rows = 13;
        for (int k = 0; k < group_rows * j.w_num; ++k) j.pi[size_t(k)].pno = 0;
        int n = 0;
        for (int i = 0; i < j.pmax; ++i) {
            const int pno = j.pg[size_t(i)].pno;
            if (pno != 0 && pno < group_rows * j.w_num) continue;
            if (n != i) j.pg[size_t(n)] = std::move(j.pg[size_t(i)]);
            ++n;
        }
        for (int i = n; i < j.pmax; ++i) j.pg[size_t(i)] = PieceEntry{};
        j.pmax = n;
        for (int i = 0; i < n; ++i)
            if (j.pg[size_t(i)].pno == 0) target_ = i;
        PieceEntry& t = j.pg[size_t(target_)];
        t.p = std::make_unique<Piece>();
        joint_piece(j, s_.line_num, 0, target_);
        t.p->set_cen(800, 500);
        t.p->render(0, true);
        q_ = reference_point(t);
        jig_disp(g_, nullptr);
        held_cell_ = group_rows * j.w_num + j.w_num / 2;
    }
    ~JoinSetup() {
        g_.jig.reset();
        finish_window(g_);
        std::filesystem::remove_all(dir_);
    }

    // The held cell as a loose piece on top, exactly in place, held.
    void drop_ready() {
        Jig& j = *g_.jig;
        j.pi[size_t(held_cell_)].pno = held_cell_;
        PieceEntry& e = j.pg[size_t(j.pmax)];
        e = PieceEntry{};
        e.pno = held_cell_;
        e.p = std::make_unique<Piece>();
        cut_piece(j, s_.line_num, held_cell_, e);
        e.p->render(0, true);
        e.p->set_cen(int32_t(q_.x - e.diff_x1), int32_t(q_.y - e.diff_y1));
        j.pmax += 1;
        g_.board.holding = 1;
    }

    Game& game() { return g_; }

private:
    Settings s_;
    std::string path_;
    Game g_;
    std::filesystem::path dir_;
    int target_ = 0, held_cell_ = 0;
    RefPoint q_;
};

void BM_JoinIntoLargeGroup(benchmark::State& state) {
    JoinSetup setup;
    Game& g = setup.game();
    for (auto _ : state) {
        state.PauseTiming();
        setup.drop_ready();
        const int before = g.jig->pmax;
        state.ResumeTiming();
        const Rect r = selectend(g, Point{});
        benchmark::DoNotOptimize(r);
        if (g.jig->pmax != before - 1) state.SkipWithError("the piece did not join");
    }
}
BENCHMARK(BM_JoinIntoLargeGroup)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
