// gen_view_buttons: draws the six small pictures of the picture browser and writes them as a C++
// source file (the program carries them inside, like its menus).
//
//   gen_view_buttons OUT.cpp [BMP_FOLDER]
//
// 600/700: the left arrow, normal and highlighted; 800/900: the right arrow (22 x 17 each);
// 1000: the word 読込中 (40 x 15); 1100: the word 終了 (32 x 15). The words are drawn from the
// glyph patterns below, one character a cell, so no font is needed. Pure white is see-through.
// With BMP_FOLDER the six pictures are also written there as BMP files, to look at.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/bitmap.h"

namespace {
constexpr uint32_t kSeeThrough = 0xFFFFFF;

struct Picture {
    int id, w, h;
    std::vector<uint32_t> px;
    Picture(int i, int width, int height) : id(i), w(width), h(height), px(size_t(width * height), kSeeThrough) {}
    void set(int x, int y, uint32_t c) {
        if (x >= 0 && x < w && y >= 0 && y < h) px[size_t(y * w + x)] = c;
    }
};

// A button: a rounded box with a light face and a triangle pointing left (dir -1) or right.
Picture arrow(int id, int dir, bool lit) {
    Picture p(id, 22, 17);
    const uint32_t edge = lit ? 0xB04010 : 0x506070;
    const uint32_t face = lit ? 0xFFE8B0 : 0xE4ECF4;
    const uint32_t ink = lit ? 0xD03000 : 0x304860;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const bool corner = (x == 0 || x == p.w - 1) && (y == 0 || y == p.h - 1);
            if (corner) continue;
            const bool border = x == 0 || y == 0 || x == p.w - 1 || y == p.h - 1;
            p.set(x, y, border ? edge : face);
        }
    // The triangle: its tip at the side it points to, 9 pixels across, 11 high.
    for (int i = 0; i <= 8; ++i) {
        const int x = dir < 0 ? 6 + i : 15 - i;
        const int half = (i * 5 + 4) / 8;
        for (int y = 8 - half; y <= 8 + half; ++y) p.set(x, y, ink);
    }
    return p;
}

// Glyphs of 13 rows; '#' is ink.
const char* const kYomu[] = {  // 読
    "..#.....#....", "#####.#######", "........#....", "####...#####.", ".............",
    "####..#######", "......#.....#", "......#.....#", "#####...#.#..", "#...#...#.#..",
    "#...#..#..#..", "#...#.#...#.#", "#####.....###"};
const char* const kKomu[] = {  // 込
    ".#...........", "..#.....#....", "........#....", "##.....#.#...", "..#....#.#...",
    "..#...#...#..", "..#...#...#..", "..#..#.....#.", "..#.#.......#", "..#..........",
    ".#.#.........", "#...#########", "............."};
const char* const kNaka[] = {  // 中
    "......#......", "......#......", ".###########.", ".#....#....#.", ".#....#....#.",
    ".#....#....#.", ".###########.", "......#......", "......#......", "......#......",
    "......#......", "......#......", "......#......"};
const char* const kOwaru[] = {  // 終
    "..#......#.....", ".#......######.", "#..#....#...#..", ".##....#.#.#...",
    ".#..#.....#....", "######...#.#...", "..#....##...###", "..#............",
    "#.#.#.....#....", "#.#..#.....#...", "..#............", "..#......#.....",
    "..#.......##..."};
const char* const kRyou[] = {  // 了
    ".############..", "..........#....", ".........#.....", "........#......",
    ".......#.......", "......#........", "......#........", "......#........",
    "......#........", "......#........", "......#........", "...#..#........",
    "....##........."};

void glyph(Picture& p, int x0, int y0, const char* const* rows, uint32_t ink) {
    for (int y = 0; y < 13; ++y)
        for (int x = 0; rows[y][x]; ++x)
            if (rows[y][x] == '#') p.set(x0 + x, y0 + y, ink);
}

Picture loading() {
    Picture p(1000, 40, 15);
    const uint32_t ink = 0xB02020;
    glyph(p, 0, 1, kYomu, ink);
    glyph(p, 13, 1, kKomu, ink);
    glyph(p, 27, 1, kNaka, ink);
    return p;
}

Picture done() {
    Picture p(1100, 32, 15);
    const uint32_t ink = 0x206030;
    glyph(p, 0, 1, kOwaru, ink);
    glyph(p, 17, 1, kRyou, ink);
    return p;
}

bool write_source(const std::string& file, const std::vector<Picture>& pics) {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "// Written by tools/gen_view_buttons; do not edit.\n#include \"browser/view_buttons.h\"\n\nnamespace {\n");
    for (const Picture& p : pics) {
        std::fprintf(f, "const uint32_t kPx%d[] = {", p.id);
        for (size_t i = 0; i < p.px.size(); ++i) std::fprintf(f, "%s0x%06X", i == 0 ? "\n    " : i % 8 ? ", " : ",\n    ", unsigned(p.px[i]));
        std::fprintf(f, "};\n");
    }
    std::fprintf(f, "}  // namespace\n\nconst ViewButtonData kViewButtons[6] = {\n");
    for (const Picture& p : pics) std::fprintf(f, "    {%d, %d, %d, kPx%d},\n", p.id, p.w, p.h, p.id);
    std::fprintf(f, "};\n");
    return std::fclose(f) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_view_buttons OUT.cpp [BMP_FOLDER]\n");
        return 2;
    }
    const std::vector<Picture> pics = {arrow(600, -1, false), arrow(700, -1, true), arrow(800, 1, false),
                                       arrow(900, 1, true), loading(), done()};
    if (!write_source(argv[1], pics)) {
        std::fprintf(stderr, "gen_view_buttons: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2) {
        for (const Picture& p : pics) {
            BitMap bm(0, 1, 1, "tools", __LINE__);
            bm.replace_pixels(p.w, p.h, std::vector<uint32_t>(p.px));
            const std::string name = std::string(argv[2]) + "/view_" + std::to_string(p.id) + ".bmp";
            if (!bmpsave(name, bm, 0, 0, 0, 0)) std::fprintf(stderr, "gen_view_buttons: cannot write %s\n", name.c_str());
        }
    }
    return 0;
}
