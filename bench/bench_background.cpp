// The finished-picture backdrop for a 1000 x 1000 puzzle picture: every pixel faded through the
// lightness/hue/chroma model and the picture drawn into the background, with and without the
// cut lines of a 1000-piece grid. Two pictures: a photograph-like one (smooth shading with fine
// grain, colours repeating as in real pictures) and one in which no two pixels share a colour,
// the worst case for the conversion.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>

#include "construction/cutline.h"
#include "graphics/bitmap.h"
#include "bench/bench_util.h"
#include "play/game.h"
#include "construction/jig.h"
#include "presentation/background.h"
#include "presentation/desk.h"

namespace {

constexpr int kSide = 1000;


// Photograph-like: two soft colour gradients and a small grain.
uint32_t photo_pixel(int x, int y) {
    const uint32_t grain = uint32_t((x * 2654435761u) ^ (y * 40503u)) >> 29;  // 0..7
    const uint32_t r = 40 + (x * 150) / kSide + grain;
    const uint32_t g = 60 + (y * 120) / kSide + grain;
    const uint32_t b = 90 + ((x + y) * 60) / (2 * kSide) + grain;
    return r << 16 | g << 8 | b;
}
// Every pixel a colour of its own.
uint32_t distinct_pixel(int x, int y) {
    const uint32_t i = uint32_t(y * kSide + x) * 16777213u;  // odd factor: a permutation mod 2^24
    return i & 0xFFFFFFu;
}

struct Setup : BenchGame {
    size_t colours = 0;

    explicit Setup(bool distinct) : BenchGame(Rect{0, 0, 1280, 1024}) {
        s.piece_num = 1000;
        s.stretch_size = 0;
        s.back_type = BACK_COLOUR;
        s.use_presenter = 0;
        s.show_picture = 1;
        open_desk(1280, 1024);

        BitMap pic(0, kSide, kSide, "BENCH", __LINE__);
        std::unordered_set<uint32_t> seen;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                pic.row(y)[x] = distinct ? distinct_pixel(x, y) : photo_pixel(x, y);
                seen.insert(pic.row(y)[x]);
            }
        colours = seen.size();
        const std::string file =
            (std::filesystem::temp_directory_path() / (distinct ? "bench_back_d.bmp" : "bench_back_p.bmp")).string();
        bmpsave(file, pic, 0, 0, 0, 0);
        std::string p = file;
        g.jig = std::make_unique<Jig>(g.jig_context(), p, 777u);
        std::filesystem::remove(file);
    }
};

Setup& setup(bool distinct) {
    static Setup* photo = new Setup(false);  // kept for the whole run
    static Setup* worst = new Setup(true);
    return distinct ? *worst : *photo;
}

void BM_GazouDisp(benchmark::State& state) {
    Setup& st = setup(state.range(0) != 0);
    st.s.show_picture_lines = int32_t(state.range(1));
    for (auto _ : state) {
        picture_backdrop(st.g);
        benchmark::DoNotOptimize(st.g.desk.back->row(0));
    }
    state.counters["colours"] = double(st.colours);
    state.counters["cells"] = st.g.jig->pmax;
}
BENCHMARK(BM_GazouDisp)
    ->ArgNames({"distinct", "lines"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
