// Feeds arbitrary bytes to the skin as its description file (SKIN\SKIN.TXT), in a folder that
// holds a small picture for every name and value a line can ask for (and one too wide for any
// window), then draws the skin and moves the pointer over it. Every element read has a position
// and size within the skin's reach and edges that are their sums; the skin is in force exactly
// when the background and the board's rectangle are usable; a display shows only values the
// menu offers, with its setting at one of them; and the frame keeps the background's size
// wherever the settings place it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "graphics/bitmap.h"
#include "graphics/picture_bmp.h"
#include "skin/skin.h"
#include "tests/fuzz/fuzz_common.h"

namespace {

QuietHost g_quiet;

// skin/<name>.bmp of w x h pixels, one colour with see-through white dots.
void picture(const std::string& name, int w, int h, uint32_t colour) {
    BitMap bm(0, w, h, "FUZZ", __LINE__);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bm.row(y)[x] = (x + y) % 5 == 0 ? 0xFFFFFFu : colour;
    if (!bmpsave("skin/" + name + ".bmp", bm, 0, 0, 0, 0)) std::abort();
}

// A window that only counts what it is asked.
struct QuietSkinWindow : SkinWindow {
    Rect client;
    int calls = 0;
    void show_now(const Rect&) override { ++calls; }
    void close_window() override { ++calls; }
    void post_command(int) override { ++calls; }
    void move_by(int, int) override { ++calls; }
    void settings_changed() override { ++calls; }
    Rect client_rect() const override { return client; }
    int text_width(std::string_view line) const override { return 7 * int(line.size()); }
    int font_height() const override { return 12; }
    int external_leading() const override { return 2; }
};

bool in_reach(int v) { return v >= -kSkinCoordMax && v <= kSkinCoordMax; }

// settings_follow: right after reading, when a display has set its setting to its value.
void check_element(const Skin& skin, const Settings& s, int i, bool settings_follow) {
    const SkinElement& e = skin.element(i);
    if (!e.enabled) return;
    if (!in_reach(e.x) || !in_reach(e.y) || !in_reach(e.w) || !in_reach(e.h)) std::abort();
    if (e.right != e.x + e.w || e.bottom != e.y + e.h) std::abort();
    if (i == SKIN_GAME || i == SKIN_GUIDE) {
        if (e.count != 0 || e.bitmaps[0]) std::abort();
        return;
    }
    if (e.count < 1 || e.count > kSkinMaxValues || e.current < 0 || e.current >= e.count) std::abort();
    for (int b = 0; b < e.count; ++b) {
        const BitMap* bm = e.bitmaps[size_t(b)].get();
        if (!bm || bm->width() < 1 || bm->height() < 1 || bm->width() > kSkinCoordMax || bm->height() > kSkinCoordMax)
            std::abort();
    }
    if (e.w != e.bitmaps[0]->width() || e.h != e.bitmaps[0]->height()) std::abort();
    if (i == SKIN_NUM || i == SKIN_SZ) {
        for (int b = 0; b < e.count; ++b) {
            const int v = e.values[size_t(b)];
            const bool offered = i == SKIN_NUM ? std::find(kPieceNums.begin(), kPieceNums.end(), v) != kPieceNums.end()
                                               : std::find(kStretchSizes.begin(), kStretchSizes.end(), v) != kStretchSizes.end();
            if (!offered) std::abort();
        }
        if (settings_follow && (i == SKIN_NUM ? s.piece_num : s.stretch_size) != e.values[size_t(e.current)])
            std::abort();
    }
}

// Presses, moves and releases the pointer at a point, as the main window would.
void pointer(Skin& skin, int x, int y) {
    skin.hover(x, y);
    skin.press(x, y);
    skin.drag(x + 3, y - 2);
    skin.release(x, y, 10);
    skin.hover_check(x, y);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    set_host(&g_quiet);
    // The skin finds its description and pictures in the current folder: each input is read in
    // ours.
    OwnFolder::make("/tmp/fuzz-skin-XXXXXX", argc, argv);
    OwnFolder::In in;
    std::filesystem::create_directories("skin");
    std::filesystem::create_directories("SKIN");
    picture("win_0", 200, 150, 0x203040);
    picture("fix_a_0", 9, 7, 0x445566);
    picture("fix_b_0", 1, 1, 0x445566);
    // Wider than any window: the line that asks for it is refused.
    picture("fix_c_0", kSkinCoordMax + 1, 1, 0x445566);
    for (const char* b : {"exit", "start", "view", "num_up", "num_dn", "sz_up", "sz_dn"})
        for (int st = 0; st < 3; ++st) picture(std::string(b) + "_" + std::to_string(st), 16, 12, 0x000080u + uint32_t(st));
    // One value of each display lacks its picture, as a half-finished skin might.
    for (int v : kPieceNums)
        if (v != 600) picture("num_" + std::to_string(v), 12, 8, 0x112233);
    for (int v : kStretchSizes)
        if (v != 1000) picture("sz_" + std::to_string(v), 12, 8, 0x332211);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OwnFolder::In in;
    {
        FILE* f = std::fopen("SKIN/SKIN.TXT", "wb");
        if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) std::abort();
    }
    Settings s;
    s.skin = 1;
    s.piece_num = 20;
    s.stretch_size = 300;
    Skin skin(s);
    const bool on = skin.start("SKIN\\SKIN.TXT");
    if (on != skin.active()) std::abort();
    const SkinElement& win = skin.element(SKIN_WIN);
    const SkinElement& game = skin.element(SKIN_GAME);
    if (on != (win.enabled && win.w > 0 && win.h > 0 && game.enabled && game.w > 0 && game.h > 0)) std::abort();
    for (int i = 0; i < kSkinElements; ++i) check_element(skin, s, i, true);
    if (!on) return 0;

    // The frame keeps the background's size wherever the stored place is.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    for (const int32_t at : {0, -70000, kMin, kMax, kMax - 5}) {
        s.win_left = at;
        s.win_top = at == kMin ? kMax : at;
        Rect r;
        if (!skin.frame_rect(r) || r.width() != win.w || r.height() != win.h) std::abort();
    }
    const Rect b = skin.board_rect();
    if (b.width() != game.w + 1 || b.height() != game.h + 1) std::abort();
    // The board lies in the window's picture.
    if (b.left < 0 || b.top < 0 || b.right > win.w || b.bottom > win.h) std::abort();

    QuietSkinWindow w;
    w.client = Rect{0, 0, win.w, win.h};
    skin.attach(&w, 320, 240);
    if (!skin.surface()) std::abort();
    // The pointer at every element's corners and just beyond them, and far off the window.
    for (int i = 0; i < kSkinElements; ++i) {
        const SkinElement& e = skin.element(i);
        if (!e.enabled) continue;
        for (const int x : {e.x - 1, e.x, e.right, e.right + 1})
            for (const int y : {e.y - 1, e.y, e.bottom, e.bottom + 1}) pointer(skin, x, y);
    }
    pointer(skin, -40000, 40000);
    pointer(skin, kSkinNowhere, kSkinNowhere);
    // The menus' choices reach the displays.
    for (int v : kPieceNums) skin.set_num(v);
    for (int v : kStretchSizes) skin.set_sz(v);
    s.piece_num = 1000;
    skin.follow_settings();
    skin.draw();
    for (int i = 0; i < kSkinElements; ++i) check_element(skin, s, i, false);
    skin.detach();
    return 0;
}
