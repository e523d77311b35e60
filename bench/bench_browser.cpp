// The picture browser's figures: thumbnails of a folder of large JPEG photos made by the loader
// thread (the whole hand-over, as the browser's timer takes them), and a drag step on the board
// while the loader works compared with one while it is idle.
//
// PELTO_THUMB_DIR names the folder of photos; without it, 100 photos of 4000 x 3000 are written
// once into /tmp/pelto-bench-thumbs/ (bench/browser/thumbs_vs_convert.sh compares the same
// folder with ImageMagick).
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "browser/loader.h"
#include "play/board.h"
#include "play/session.h"
#include "presentation/desk.h"
#include "presentation/renderer.h"

namespace {
namespace fs = std::filesystem;
constexpr int kPhotos = 100, kPhotoW = 4000, kPhotoH = 3000, kDistinct = 4;

// A photo-like picture: smooth colour fields with fine grain, so the decoder has real work.
void write_photo(const std::string& file, uint32_t seed) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = kPhotoW;
    c.image_height = kPhotoH;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(kPhotoW) * 3);
    uint32_t h = seed * 2654435761u + 1;
    for (int y = 0; y < kPhotoH; ++y) {
        for (int x = 0; x < kPhotoW; ++x) {
            h ^= h << 13; h ^= h >> 17; h ^= h << 5;
            const int grain = int(h & 15) - 8;
            row[size_t(x) * 3 + 0] = JSAMPLE(std::clamp(int((x * 255) / kPhotoW) + grain, 0, 255));
            row[size_t(x) * 3 + 1] = JSAMPLE(std::clamp(int((y * 255) / kPhotoH) + grain, 0, 255));
            row[size_t(x) * 3 + 2] = JSAMPLE(std::clamp(int(((x + y + int(seed) * 500) / 16) & 255) + grain, 0, 255));
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

std::string photo_folder() {
    if (const char* d = std::getenv("PELTO_THUMB_DIR")) return std::string(d) + "/";
    const fs::path dir = "/tmp/pelto-bench-thumbs";
    fs::create_directories(dir);
    for (int i = 0; i < kPhotos; ++i) {
        const fs::path file = dir / ("photo" + std::to_string(1000 + i) + ".jpg");
        if (fs::exists(file)) continue;
        const fs::path first = dir / ("photo" + std::to_string(1000 + i % kDistinct) + ".jpg");
        if (i < kDistinct) write_photo(file.string(), uint32_t(i));
        else fs::copy_file(first, file);
    }
    return dir.string() + "/";
}

// Runs the loader over folder to the end, taking every ready thumbnail as the browser does on
// each tick, looking every pace_ms (0: as often as it can); the number of thumbnails.
int load_folder(const std::string& folder, int pace_ms) {
    Loader l;
    l.start(folder);
    BitMap thumb(0, 80, 80, "BENCH", __LINE__);
    std::string path;
    int n = 0;
    for (;;) {
        Loader::Poll r;
        while ((r = l.poll(thumb, path)) == Loader::Poll::thumbnail) ++n;
        if (r == Loader::Poll::finished) return n;
        if (pace_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pace_ms));
        else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Arg 0: the loader's own speed; arg 100: at the pace of the browser's hand-over timer (100 ms),
// which takes every thumbnail made since its last tick.
void BM_ThumbnailsOfPhotos(benchmark::State& state) {
    const std::string folder = photo_folder();
    int n = 0;
    for (auto _ : state) n = load_folder(folder, int(state.range(0)));
    state.counters["thumbnails"] = n;
}
// One pass over the folder a run; --benchmark_repetitions gives more.
BENCHMARK(BM_ThumbnailsOfPhotos)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// A game of 1000 pieces on a 1920 x 1080 board with its top piece held, as bench_desk's drag.
BenchGame& drag_game() {
    static BenchGame* b = [] {
        auto* bg = new BenchGame();
        bg->s.piece_num = 1000;
        bg->s.stretch_size = 0;
        bg->s.use_presenter = 0;
        bg->s.back_type = BACK_COLOUR;
        bg->s.desk_w = 1920;
        bg->s.desk_h = 1080;
        bg->open_desk(1920, 1080);
        write_bench_picture("/tmp/pelto-bench-drag.bmp", 1600, 1200);
        Game& g = bg->g;
        g.seed = 1;
        start_new_puzzle(g, "/tmp/pelto-bench-drag.bmp", false);
        while (g.jig && g.jig->cut_count < g.jig->pmax) g.jig->cut_next();
        return bg;
    }();
    return *b;
}

// One drag step with the loader making thumbnails beside it (state.range(0) == 1) or not.
void BM_DragStepBesideLoader(benchmark::State& state) {
    Game& g = drag_game().g;
    Piece& held = pick_up_top_piece(g);
    const bool loading = state.range(0) != 0;
    const std::string folder = photo_folder();
    Loader l;
    if (loading) l.start(folder);
    BitMap thumb(0, 80, 80, "BENCH", __LINE__);
    std::string path;
    int step = 0;
    auto next_poll = std::chrono::steady_clock::now();
    for (auto _ : state) {
        drag_step(g, held, step);
        benchmark::DoNotOptimize(g.desk.image->row(0));
        // The browser's hand-over, as its timer takes it (every 100 ms); the loader starts over
        // at the end.
        if (loading && std::chrono::steady_clock::now() >= next_poll) {
            next_poll = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            Loader::Poll r;
            while ((r = l.poll(thumb, path)) == Loader::Poll::thumbnail) {}
            if (r == Loader::Poll::finished) l.start(folder);
        }
    }
    state.SetLabel(loading ? "loader working" : "idle");
}
BENCHMARK(BM_DragStepBesideLoader)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace
