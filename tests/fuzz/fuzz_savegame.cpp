// Feeds arbitrary bytes to the game as a saved game and resumes it on a small puzzle: the file
// is either turned away (the game keeps no puzzle) or becomes a whole puzzle that can be drawn
// in both modes, every piece with its rendered picture. With SEED_OUT=FOLDER in the
// environment the target writes a few valid saved games there first, as a seed corpus.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "construction/cutline.h"
#include "graphics/bitmap.h"
#include "play/board.h"
#include "play/session.h"
#include "play/game.h"
#include "construction/jig.h"
#include "base/messages.h"
#include "play/savegame.h"
#include "presentation/desk.h"
#include "base/host.h"
#include "tests/fuzz/fuzz_common.h"
#include "tests/unit/play/fake_board_window.h"

namespace {

char g_folder[] = "/tmp/fuzz-savegame-XXXXXX";
std::string g_picture;
QuietHost g_host;

Settings base_settings(bool presenter) {
    Settings s;
    s.piece_num = 12;
    s.stretch_size = 0;
    s.collect_pictures = 0;
    s.autosave = 0;
    s.guide_window = 0;
    s.use_presenter = presenter ? 1 : 0;
    return s;
}

// Builds a game on the test picture with its desk, as the board does at creation.
struct SmallGame {
    Settings s;
    std::string path = g_picture;
    FakeBoardWindow win;
    Game g{s, path};
    explicit SmallGame(bool presenter) : s(base_settings(presenter)) {
        win.client = Rect{0, 0, 320, 240};
        g.seed = 5u;
        g.win = &win;
        line_const_init(g.lines, s);
        g.desk.client = win.client;
        init_window(g, 320, 240);
    }
    ~SmallGame() {
        destroy_puzzle(g);
        finish_window(g);
    }
};

void remove_folder() { std::filesystem::remove_all(g_folder); }

void write_seeds(const std::string& out) {
    for (int kaiten : {235, 234}) {
        SmallGame sg(false);
        sg.g.settings.rotation = kaiten;
        sg.g.settings.flip = kaiten == 234;
        start_new_puzzle(sg.g, sg.g.picture_path, false);
        while (sg.g.jig && sg.g.jig->cutting()) board_posted(sg.g, IDM_INIT_DISP);
        board_posted(sg.g, IDM_INIT_DISP);
        const std::string file = out + "/seed" + std::to_string(kaiten) + ".txt";
        save_dt(sg.g, file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mkdtemp(g_folder)) std::abort();
    std::atexit(remove_folder);
    set_host(&g_host);
    g_picture = std::string(g_folder) + "/pic.bmp";
    BitMap pic(0, 64, 48, "FUZZ", __LINE__);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) pic.row(y)[x] = uint32_t((x * 5 + 1) & 0xFF) << 16 | uint32_t((y * 7) & 0xFF) << 8 | 0x40;
    if (!bmpsave(g_picture, pic, 0, 0, 0, 0)) std::abort();
    if (const char* out = std::getenv("SEED_OUT")) write_seeds(out);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = std::string(g_folder) + "/PELTODT.TXT";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    for (bool presenter : {false, true}) {
        SmallGame sg(presenter);
        Game& g = sg.g;
        g.savegame_file = file;
        resume_game(g, false);
        if (!g.jig) continue;  // turned away
        // A resumed puzzle is whole: every entry holds a piece, and all of it can be drawn.
        if (g.jig->cutting()) std::abort();
        for (int i = 0; i < g.jig->pmax; ++i)
            if (!g.jig->pg[size_t(i)].p) std::abort();
        jig_disp(g, nullptr);
        Rect r{-50, -50, 400, 300};
        jig_disp(g, &r);
    }
    return 0;
}
