// Saving and resuming a game of about 1000 pieces: writing the saved-game file, and the whole
// resume (the puzzle built from the picture, the file read and checked, every piece's picture
// cut or merged anew and rendered, the desk drawn).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "construction/cutline.h"
#include "graphics/bitmap.h"
#include "bench/bench_util.h"
#include "play/board.h"
#include "play/game.h"
#include "play/joining.h"
#include "play/session.h"
#include "presentation/desk.h"
#include "presentation/title.h"
#include "settings/settings.h"

namespace {


// A 1200 x 900 picture cut into 37 x 27 = 999 pieces, every piece cut, with some joins made
// (every fourth cell of the first rows joined to its left neighbour) so merged pictures are
// rebuilt too.
struct BigGame {
    std::string dir, picture, file;
    Settings s;
    std::string path;
    QuietBoard win{Rect{0, 0, 1280, 960}};
    std::unique_ptr<Game> g;

    BigGame() {
        dir = std::filesystem::temp_directory_path().string() + "/pelto_bench_save_" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        picture = dir + "/big.bmp";
        file = dir + "/PELTODT.TXT";
        BitMap bm(0, 1200, 900, "bench", __LINE__);
        for (int y = 0; y < 900; ++y)
            for (int x = 0; x < 1200; ++x)
                bm.row(y)[x] = uint32_t((x * 3 + y) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
        bmpsave(picture, bm, 0, 0, 0, 0);
        s.piece_num = 1000;
        s.stretch_size = 0;
        s.back_type = BACK_COLOUR;
        s.desk_w = 2400;
        s.desk_h = 1800;
        path = picture;
        g = std::make_unique<Game>(s, path);
        g->win = &win;
        g->seed = 3;
        g->savegame_file = file;
        line_const_init(g->lines, s);
        g->desk.client = win.client_rect();
        init_window(*g, 2400, 1800);
        std::string p = picture;
        g->jig = std::make_unique<Jig>(g->jig_context(), p, g->seed);
        // The session records the grid of the puzzle in play, as a new puzzle's start does.
        g->session.sv_piece_num = g->jig->built_piece_num;
        g->session.sv_stretch_sz = g->jig->built_stretch_sz;
        while (g->jig->cutting()) g->jig->cut_next();
        Jig& j = *g->jig;
        for (int k = 1; k < 37 * 8; k += 4) {
            int held = -1, target = -1;
            for (int i = 0; i < j.pmax; ++i) {
                if (j.pg[size_t(i)].pno == j.pi[size_t(k)].pno) held = i;
                if (j.pg[size_t(i)].pno == j.pi[size_t(k - 1)].pno) target = i;
            }
            if (held < 0 || target < 0 || held == target) continue;
            std::swap(j.pg[size_t(held)], j.pg[size_t(j.pmax - 1)]);
            joint(*g, j.pi[size_t(k - 1)].pno);
        }
        windowtitle(*g, 0);
    }
    ~BigGame() {
        g->jig.reset();
        finish_window(*g);
        std::filesystem::remove_all(dir);
    }
};

BigGame& big() {
    static BigGame b;
    return b;
}

void BM_SaveGame(benchmark::State& state) {
    BigGame& b = big();
    for (auto _ : state) benchmark::DoNotOptimize(save_dt(*b.g, b.file));
    state.counters["pieces"] = b.g->jig->pmax;
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What an autosave costs the GUI thread: the file's text made and handed to the writer thread
// (the writing itself, with its fsync, is that thread's; it is waited for outside the timing).
void BM_AutosaveGuiThread(benchmark::State& state) {
    BigGame& b = big();
    Game& g = *b.g;
    autosave_puzzle_in_play(g, AutosaveStart::picked);
    for (auto _ : state) {
        note_change(g);
        g.autosave.last_change -= kAutosaveQuietMs;
        autosave_timer(g);
        state.PauseTiming();
        g.autosave.writer.flush();
        state.ResumeTiming();
    }
    g.autosave.may_write = false;
    state.counters["pieces"] = g.jig->pmax;
    state.counters["bytes"] = double(game_saved_text(g).size());
}
BENCHMARK(BM_AutosaveGuiThread)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ResumeGame(benchmark::State& state) {
    BigGame& b = big();
    save_dt(*b.g, b.file);
    for (auto _ : state) {
        b.g->picture_path = b.picture;
        resume_game(*b.g, false);
        if (!b.g->jig || b.g->jig->cut_count != b.g->jig->pmax) state.SkipWithError("resume failed");
    }
    state.counters["pieces"] = b.g->jig ? b.g->jig->pmax : 0;
}
BENCHMARK(BM_ResumeGame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
