// Cutting a 1000 x 1000 picture: building a puzzle and its thousand cutting steps, the piece
// pictures alone, and the picture of a 500-cell group; each next to the method that copies the
// whole picture for every piece, which the cutting code avoids. And the memory that cutting a
// 4000 x 3000 photo into 100 pieces takes, with a limit.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/memory.h"
#include "construction/cut.h"
#include "construction/cutline.h"
#include "construction/rng.h"
#include "graphics/bitmap.h"
#include "graphics/ddbase.h"
#include "construction/jig.h"
#include "settings/settings.h"

namespace {

constexpr COLORREF kWhite = rgb(255, 255, 255);
constexpr COLORREF kGrey = rgb(128, 128, 128);

std::unique_ptr<BitMap> make_picture(int w, int h) {
    auto bm = std::make_unique<BitMap>(0, w, h, "BENCH", __LINE__);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bm->set_pixel(x, y, rgb(1 + (x * 7 + y * 3) % 253, (x * 13 + y * 29) & 0xFF, (x ^ y) & 0xFF));
    return bm;
}

// A 1000 x 1000 puzzle of 40 x 25 cells (25 x 40 pixels) with its cut lines.
std::unique_ptr<PuzzleCore> make_puzzle(const Settings& s, Rng& rng) {
    auto pz = std::make_unique<PuzzleCore>();
    pz->picture = make_picture(1000, 1000);
    pz->width = pz->height = 1000;
    pz->w_num = 40;
    pz->h_num = 25;
    pz->pmax = 1000;
    LineTable lt;
    line_const_init(lt, s);
    line_init(lt, pz->pi, 1000, 1000, 40, 25, rng, 12345);
    return pz;
}

// The piece picture made from a copy of the whole picture, for comparison.
std::unique_ptr<BitMap> whole_picture_cell(const PuzzleCore& pz, int n_points, int n) {
    const CellSquare q = cell_square(pz, n);
    const int W = pz.width, H = pz.height;
    BitMap work(0, W + 2, H + 2, "BENCH", __LINE__);
    work.pat_blt(0, H - 2, W, 4, kGrey, "BENCH", __LINE__);
    work.pat_blt(W - 2, 0, 4, H, kGrey, "BENCH", __LINE__);
    work.bit_blt(0, 0, pz.picture->width(), pz.picture->height(), *pz.picture, 0, 0, SRCCOPY,
                 "BENCH", __LINE__);
    work.set_pen(kWhite, "BENCH", __LINE__);
    const Cell& c = pz.pi[n];
    for (const auto* line : {&c.left, &c.top, &c.right, &c.bottom})
        work.poly_bezier(line->data(), n_points, "BENCH", __LINE__);
    auto piece = std::make_unique<BitMap>(0, q.e, q.e, "BENCH", __LINE__);
    piece->pat_blt(0, 0, q.e, q.e, kGrey, "BENCH", __LINE__);
    piece->set_brush(kWhite, "BENCH", __LINE__);
    piece->bit_blt(q.dx, q.dy, q.e - q.dx, q.e - q.dy, work, q.sx0 + q.dx, q.sy0 + q.dy, SRCCOPY,
                   "BENCH", __LINE__);
    piece->flood_fill(0, 0, kWhite, FLOODFILLBORDER, "BENCH", __LINE__);
    return piece;
}

std::unique_ptr<BitMap> whole_picture_group(const PuzzleCore& pz, int n_points, int g) {
    const GroupBlock b = group_block(pz, g);
    const int W = pz.width, H = pz.height, wn = pz.w_num, hn = pz.h_num;
    const int cw = W / wn, ch = H / hn;
    BitMap work(0, W, H, "BENCH", __LINE__);
    work.bit_blt(0, 0, W, H, *pz.picture, 0, 0, SRCCOPY, "BENCH", __LINE__);
    work.set_pen(kWhite, "BENCH", __LINE__);
    for (int r = 0; r < hn; ++r)
        for (int c = 0; c < wn; ++c) {
            const Cell& cell = pz.pi[r * wn + c];
            if (cell.pno != g) continue;
            if (pno_left(pz.pi, wn, hn, c, r) != g) work.poly_bezier(cell.left.data(), n_points, "BENCH", __LINE__);
            if (pno_up(pz.pi, wn, hn, c, r) != g) work.poly_bezier(cell.top.data(), n_points, "BENCH", __LINE__);
            if (pno_right(pz.pi, wn, hn, c, r) != g) work.poly_bezier(cell.right.data(), n_points, "BENCH", __LINE__);
            if (pno_down(pz.pi, wn, hn, c, r) != g) work.poly_bezier(cell.bottom.data(), n_points, "BENCH", __LINE__);
        }
    work.set_brush(kWhite, "BENCH", __LINE__);
    for (int r = 0; r < hn; ++r)
        for (int c = 0; c < wn; ++c) {
            if (pz.pi[r * wn + c].pno == g) continue;
            const int x = c * cw + cw / 2, y = r * ch + ch / 2;
            if (work.get_pixel(x, y) != kWhite) work.flood_fill(x, y, kWhite, FLOODFILLBORDER, "BENCH", __LINE__);
        }
    auto piece = std::make_unique<BitMap>(0, b.bw, b.bh, "BENCH", __LINE__);
    piece->pat_blt(0, 0, b.bw, b.bh, kWhite, "BENCH", __LINE__);
    piece->bit_blt(b.dx, b.dy, b.bw - b.dx, b.bh - b.dy, work, b.sx0 + b.dx, b.sy0 + b.dy, SRCCOPY,
                   "BENCH", __LINE__);
    return piece;
}

// A new puzzle from a 1000 x 1000 BMP file with 1000 pieces wanted (31 x 31 = 961 cells):
// loading, colour clean-up, grid, cut lines, then every cutting step (cell choice, picture,
// flip, angle, render with bevel, scatter).
void BM_JigBuildAndCutAll(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pelto_bench_cut_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "pic.bmp").string();
    bmpsave(file, *make_picture(1000, 1000), 0, 0, 0, 0);
    Settings s;
    s.piece_num = 1000;
    s.stretch_size = 0;
    s.rotation = ROTATION_FREE;
    s.flip = 1;
    s.bevel = 1;
    LineTable lt;
    line_const_init(lt, s);
    CutDesk desk{Rect{0, 0, 1024, 768}, Point{0, 0}, 2048, 1536};
    JigContext ctx{s, lt, desk};
    int pieces = 0;
    for (auto _ : state) {
        std::string path = file;
        auto jig = std::make_unique<Jig>(ctx, path, 777u);
        while (jig->cutting()) jig->cut_next();
        pieces = jig->pmax;
        benchmark::DoNotOptimize(jig->pg[0].p.get());
    }
    state.counters["pieces"] = pieces;
    fs::remove_all(dir);
}
BENCHMARK(BM_JigBuildAndCutAll)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// Cut lines plus the picture of each of the 1000 cells.
void BM_LineInitAnd1000CutPieces(benchmark::State& state) {
    Settings s;
    Rng rng;
    auto pz = make_puzzle(s, rng);
    LineTable lt;
    line_const_init(lt, s);
    for (auto _ : state) {
        line_init(lt, pz->pi, 1000, 1000, 40, 25, rng, 99);
        for (int n = 0; n < 1000; ++n) {
            PieceEntry e;
            e.p = std::make_unique<Piece>();
            cut_piece(*pz, s.line_num, n, e);
            benchmark::DoNotOptimize(e.p->pic0.get());
        }
    }
}
BENCHMARK(BM_LineInitAnd1000CutPieces)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_1000CellsWholePictureMethod(benchmark::State& state) {
    Settings s;
    Rng rng;
    auto pz = make_puzzle(s, rng);
    for (auto _ : state)
        for (int n = 0; n < 1000; ++n) benchmark::DoNotOptimize(whole_picture_cell(*pz, s.line_num, n));
}
BENCHMARK(BM_1000CellsWholePictureMethod)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true);

// The left half of the grid (20 x 25 = 500 cells) as one group.
std::unique_ptr<PuzzleCore> half_joined(const Settings& s, Rng& rng) {
    auto pz = make_puzzle(s, rng);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 20; ++c) pz->pi[r * 40 + c].pno = 0;
    return pz;
}

void BM_JointPiece500Cells(benchmark::State& state) {
    Settings s;
    Rng rng;
    auto pz = half_joined(s, rng);
    pz->pg[0].p = std::make_unique<Piece>();
    for (auto _ : state) {
        joint_piece(*pz, s.line_num, 0, 0);
        benchmark::DoNotOptimize(pz->pg[0].p->pic0.get());
    }
}
BENCHMARK(BM_JointPiece500Cells)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_JointPiece500CellsWholePictureMethod(benchmark::State& state) {
    Settings s;
    Rng rng;
    auto pz = half_joined(s, rng);
    for (auto _ : state) benchmark::DoNotOptimize(whole_picture_group(*pz, s.line_num, 0));
}
BENCHMARK(BM_JointPiece500CellsWholePictureMethod)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A two-cell group, as most joins are.
void BM_JointPieceTwoCells(benchmark::State& state) {
    Settings s;
    Rng rng;
    auto pz = make_puzzle(s, rng);
    pz->pi[42].pno = 41;
    pz->pg[0].p = std::make_unique<Piece>();
    for (auto _ : state) {
        joint_piece(*pz, s.line_num, 41, 0);
        benchmark::DoNotOptimize(pz->pg[0].p->pic0.get());
    }
}
BENCHMARK(BM_JointPieceTwoCells)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A field of /proc/self/status in bytes (VmRSS, VmHWM); -1 when unknown.
int64_t status_bytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::stoll(line.substr(n + 1)) * 1024;
    return -1;
}

// Starts a new peak: the kernel sets the peak resident size to the present one. False when it
// cannot (then the peak so far stands, and the growth measured is a lower bound).
bool reset_peak() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// A puzzle of `pieces` cells over the whole picture, with its cut lines, as a new game makes it
// at stretch_size 0.
std::unique_ptr<PuzzleCore> photo_puzzle(std::unique_ptr<BitMap> picture, int pieces, LineTable& lt, Rng& rng) {
    auto pz = std::make_unique<PuzzleCore>();
    const JigGrid g = jig_grid(picture->width(), picture->height(), pieces);
    pz->picture = std::move(picture);
    pz->w_num = g.w_num;
    pz->h_num = g.h_num;
    pz->width = g.width;
    pz->height = g.height;
    pz->pmax = g.pmax;
    line_init(lt, pz->pi, g.width, g.height, g.w_num, g.h_num, rng, 1u);
    return pz;
}

// Cutting a 4000 x 3000 photo (48 MB of pixels) into 100 pieces as a new game does with
// stretch_size 0 and the default settings (quarter turns, flips, bevel): every step's cell
// choice, piece picture, render and placement, with the game's allocator settings. With
// argument 1 each piece's shown picture goes to the presenter as soon as it is cut, as in the
// default presenter mode (that case fails when the cutting takes more than three times the
// picture's bytes); with 0 the pieces keep it, as in the desk-image mode (reported only).
// Counters: the picture's bytes and the peak resident memory the cutting adds to the process,
// both in MB, and their ratio.
void BM_CutPhotoPeakMemory(benchmark::State& state) {
    keep_freed_memory();
    const bool presenter = state.range(0) == 1;
    constexpr int kW = 4000, kH = 3000, kPieces = 100;
    constexpr double kLimit = 3.0;
    Settings s;
    s.piece_num = kPieces;
    s.stretch_size = 0;
    LineTable lt;
    line_const_init(lt, s);
    const double picture_bytes = double(kW) * kH * sizeof(uint32_t);
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rng rng;
        auto pz = photo_puzzle(make_picture(kW, kH), kPieces, lt, rng);
        Arrange arr;
        CutDesk desk{Rect{0, 0, 1920, 1080}, Point{0, 0}, 8000, 6000};
        // What an earlier case freed goes back to the system first, so that it is not reused here
        // unseen.
        malloc_trim(0);
        const bool fresh = reset_peak();
        const int64_t before = status_bytes("VmRSS");
        state.ResumeTiming();
        DDBase dd(kMaxPieces);
        while (pz->cut_count < pz->pmax) {
            const int i = cut(*pz, s, rng, arr, desk);
            if (i < 0) break;
            Piece& p = *pz->pg[size_t(i)].p;
            if (presenter) dd.take_img(pz->pg[size_t(i)].pno, std::move(p.rot), p.rot_at, p.width, p.height);
        }
        state.PauseTiming();
        growth = double(status_bytes("VmHWM") - before);
        if (!fresh) state.SkipWithError("the peak memory cannot be reset here (/proc/self/clear_refs)");
        pz.reset();
        state.ResumeTiming();
    }
    state.counters["picture_MB"] = picture_bytes / 1e6;
    state.counters["peak_growth_MB"] = growth / 1e6;
    state.counters["growth_per_picture"] = growth / picture_bytes;
    if (presenter && growth > kLimit * picture_bytes) {
        char why[160];
        std::snprintf(why, sizeof why, "cutting took %.0f MB, %.1f x the picture's %.0f MB (limit %.0f x)",
                      growth / 1e6, growth / picture_bytes, picture_bytes / 1e6, kLimit);
        state.SkipWithError(why);
    }
}
BENCHMARK(BM_CutPhotoPeakMemory)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// The pieces of an 8000 x 6000 photo cut into 1000 at its own size, as a new game in the
// presenter mode makes them (default turns, flips and bevel): argument 0 times the cutting
// steps alone (the pieces only sized), 1 the cutting steps with each piece rendered and handed
// to its image slot as the presenter draws it when it is laid on the board (and the slots of all
// but the last hundred let go, as the presenter lets the buried pieces' pictures go). Counter:
// the pixels rendered, in millions.
void BM_HugePhotoCutAndShow(benchmark::State& state) {
    keep_freed_memory();
    const bool show = state.range(0) == 1;
    constexpr int kW = 8000, kH = 6000, kPieces = 1000, kShown = 100;
    Settings s;
    s.piece_num = kPieces;
    s.stretch_size = 0;
    LineTable lt;
    line_const_init(lt, s);
    const std::unique_ptr<BitMap> picture = make_picture(kW, kH);
    double rendered = 0;
    for (auto _ : state) {
        rendered = 0;
        state.PauseTiming();
        auto copy = BitMap::unfilled(0, kW, kH, "BENCH", __LINE__);
        for (int y = 0; y < kH; ++y) std::memcpy(copy->row(y), picture->row(y), size_t(kW) * 4);
        Rng rng;
        auto pz = photo_puzzle(std::move(copy), kPieces, lt, rng);
        pz->defer_render = true;
        Arrange arr;
        CutDesk desk{Rect{0, 0, 1920, 1080}, Point{0, 0}, 8000, 6000};
        DDBase dd(kMaxPieces);
        state.ResumeTiming();
        while (pz->cut_count < pz->pmax) {
            const int i = cut(*pz, s, rng, arr, desk);
            if (i < 0) break;
            if (!show) continue;
            Piece& p = *pz->pg[size_t(i)].p;
            p.render(p.ang, s.bevel != 0);
            rendered += double(p.rot->width()) * p.rot->height();
            dd.take_img(pz->pg[size_t(i)].pno, std::move(p.rot), p.rot_at, p.width, p.height);
            p.drop_rot();
            // The presenter lets the pictures of buried pieces go: about the last hundred show.
            if (i >= kShown) dd.free_img(pz->pg[size_t(i - kShown)].pno);
        }
        state.PauseTiming();
        pz.reset();
        state.ResumeTiming();
    }
    state.counters["rendered_Mpx"] = rendered / 1e6;
}
BENCHMARK(BM_HugePhotoCutAndShow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
