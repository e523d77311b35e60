// The raster's hot paths, each next to a memcpy of the same number of bytes so the results
// read as a ratio to memory speed:
//   bit_blt 1920 x 1080 (SRCCOPY, SRCAND)         vs memcpy of 1920 x 1080 x 4 bytes
//   stretch_blt 4000 x 3000 -> 1000 x 750          vs memcpy of the destination's bytes
//   flood_fill of a 1000 x 1000 region            vs memcpy of the region's bytes
//   scale_picture of a 1920 x 1080 screenful of desk at each reducing zoom (1/4 reads 4 x 4
//   screens)                                      vs memcpy of the source's bytes
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/scale.h"

namespace {

void fill_pattern(BitMap& bm) {
    uint32_t v = 12345;
    for (int y = 0; y < bm.height(); ++y)
        for (int x = 0; x < bm.width(); ++x) {
            v = v * 1664525u + 1013904223u;
            bm.row(y)[x] = (v >> 8) & 0xFFFFFF;
        }
}

void memcpy_bytes(benchmark::State& state, size_t bytes) {
    std::vector<uint32_t> a(bytes / 4, 0x123456), b(bytes / 4);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_Memcpy_1920x1080(benchmark::State& state) { memcpy_bytes(state, size_t(1920) * 1080 * 4); }
void BM_Memcpy_1000x750(benchmark::State& state) { memcpy_bytes(state, size_t(1000) * 750 * 4); }
void BM_Memcpy_1000x1000(benchmark::State& state) { memcpy_bytes(state, size_t(1000) * 1000 * 4); }
// For scale: reducing 4000 x 3000 to 1000 x 750 reads one pixel in four of every fourth source
// row, which touches every cache line of those 750 rows: 12 MB, four times the destination.
void BM_Memcpy_750x4000(benchmark::State& state) { memcpy_bytes(state, size_t(750) * 4000 * 4); }

void bit_blt_1920x1080(benchmark::State& state, uint32_t rop) {
    BitMap src(0, 1920, 1080, "bench", 1), dst(0, 1920, 1080, "bench", 1);
    fill_pattern(src);
    for (auto _ : state) {
        dst.bit_blt(0, 0, 1920, 1080, src, 0, 0, rop, "bench", 1);
        benchmark::DoNotOptimize(dst.row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1920 * 1080 * 4);
}
void BM_BitBlt_SrcCopy_1920x1080(benchmark::State& state) { bit_blt_1920x1080(state, SRCCOPY); }
void BM_BitBlt_SrcAnd_1920x1080(benchmark::State& state) { bit_blt_1920x1080(state, SRCAND); }

void BM_StretchBlt_4000x3000_to_1000x750(benchmark::State& state) {
    BitMap src(0, 4000, 3000, "bench", 1), dst(0, 1000, 750, "bench", 1);
    fill_pattern(src);
    for (auto _ : state) {
        dst.stretch_blt(0, 0, 1000, 750, src, 0, 0, 4000, 3000, SRCCOPY, "bench", 1);
        benchmark::DoNotOptimize(dst.row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1000 * 750 * 4);
}

// A 1000 x 1000 white region inside a black frame, filled alternately red and white so every
// iteration fills the whole region (surface fill of the current colour).
void BM_FloodFill_1000x1000(benchmark::State& state) {
    BitMap bm(0, 1002, 1002, "bench", 1);
    bm.pat_blt(0, 0, 1002, 1002, rgb(0, 0, 0), "bench", 1);
    bm.pat_blt(1, 1, 1000, 1000, rgb(255, 255, 255), "bench", 1);
    bool white = true;
    for (auto _ : state) {
        const COLORREF now = white ? rgb(255, 255, 255) : rgb(255, 0, 0);
        bm.set_brush(white ? rgb(255, 0, 0) : rgb(255, 255, 255), "bench", 1);
        bm.flood_fill(500, 500, now, FLOODFILLSURFACE, "bench", 1);
        white = !white;
        benchmark::DoNotOptimize(bm.row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1000 * 1000 * 4);
}

// The cutting step's fill: border fill in the brush's own colour (no separate map needed).
void BM_FloodFillBorder_1000x1000(benchmark::State& state) {
    BitMap bm(0, 1002, 1002, "bench", 1);
    bm.pat_blt(0, 0, 1002, 1002, rgb(255, 255, 255), "bench", 1);
    bm.set_brush(rgb(255, 255, 255), "bench", 1);
    for (auto _ : state) {
        state.PauseTiming();
        bm.pat_blt(1, 1, 1000, 1000, rgb(128, 128, 128), "bench", 1);
        bm.set_brush(rgb(255, 255, 255), "bench", 1);
        state.ResumeTiming();
        bm.flood_fill(500, 500, rgb(255, 255, 255), FLOODFILLBORDER, "bench", 1);
        benchmark::DoNotOptimize(bm.row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1000 * 1000 * 4);
}

}  // namespace

// The desk that fills a 1920 x 1080 board at zoom num/den, reduced to it.
void BM_ScaleToScreen(benchmark::State& state) {
    const int num = int(state.range(0)), den = int(state.range(1));
    BitMap src(0, 1920 * den / num, 1080 * den / num, "BENCH", __LINE__), dst(0, 1, 1, "BENCH", __LINE__);
    fill_pattern(src);
    for (auto _ : state) {
        scale_picture(src, num, den, true, dst);
        benchmark::DoNotOptimize(dst.row(0));
    }
}
void BM_Memcpy_ScaleSource(benchmark::State& state) {
    const int num = int(state.range(0)), den = int(state.range(1));
    memcpy_bytes(state, size_t(1920 * den / num) * size_t(1080 * den / num) * 4);
}

BENCHMARK(BM_Memcpy_1920x1080);
BENCHMARK(BM_BitBlt_SrcCopy_1920x1080);
BENCHMARK(BM_BitBlt_SrcAnd_1920x1080);
BENCHMARK(BM_Memcpy_1000x750);
BENCHMARK(BM_StretchBlt_4000x3000_to_1000x750);
BENCHMARK(BM_Memcpy_750x4000);
BENCHMARK(BM_Memcpy_1000x1000);
BENCHMARK(BM_FloodFill_1000x1000);
BENCHMARK(BM_FloodFillBorder_1000x1000);
BENCHMARK(BM_ScaleToScreen)->Args({1, 4})->Args({1, 3})->Args({1, 2})->Args({2, 3})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy_ScaleSource)->Args({1, 4})->Args({1, 2})->Unit(benchmark::kMillisecond);
