// Feeds arbitrary bytes to the settings reader as a settings file and follows its cut-line
// shapes (the `line` and `line_num` entries) everywhere they go: the game's cut lines on a small
// grid and one piece cut with them, and the edge-shape editor (peltorc) drawing, picking and
// dragging every point of every line, without a window. Every shape point read lies within
// Settings::kShapeMax; every cut line lies within its reach of the picture; a point the editor
// drags is held inside its grid, and the file it would write reads back to the same points.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "construction/cut.h"
#include "construction/cutline.h"
#include "construction/rng.h"
#include "editor/editor.h"
#include "settings/settings.h"
#include "settings/textfile.h"
#include "tests/fuzz/fuzz_common.h"

namespace {

QuietHost g_quiet;

Settings read_bytes(std::string_view bytes) {
    Settings s;
    TextFile f;
    f.set_bytes(bytes);
    read_settings(s, f);
    return s;
}

bool in_reach(int32_t v) { return v >= -Settings::kShapeMax && v <= Settings::kShapeMax; }

void check_shapes(const Settings& s) {
    for (const auto& line : s.line)
        for (const Settings::Pt& p : line)
            if (!in_reach(p.x) || !in_reach(p.y)) std::abort();
}

constexpr int kCols = 3, kRows = 3, kCw = 24, kCh = 20;  // the game's grid: cells and their size

// The puzzle and the editor's screen are large and the same for every input: made once.
std::unique_ptr<PuzzleCore> g_puzzle;
std::unique_ptr<BitMap> g_screen;

void make_puzzle() {
    auto& pz = g_puzzle;
    pz = std::make_unique<PuzzleCore>();
    pz->w_num = kCols;
    pz->h_num = kRows;
    pz->width = kCols * kCw;
    pz->height = kRows * kCh;
    pz->picture = std::make_unique<BitMap>(0, pz->width, pz->height, "FUZZ", __LINE__);
    for (int y = 0; y < pz->height; ++y)
        for (int x = 0; x < pz->width; ++x) pz->picture->row(y)[x] = uint32_t(x * 3) << 16 | uint32_t(y * 4) << 8 | 0x40;
}

// The game's use: every cell of the 3 x 3 grid gets its lines, each point within kLineReach
// cells of the picture (the last point of a line one pixel further), and the middle cell, curved
// on all four sides, is cut.
void cut_lines(const Settings& s) {
    PuzzleCore* pz = g_puzzle.get();
    LineTable lt;
    line_const_init(lt, s);
    if (lt.n != usable_line_num(s.line_num)) std::abort();
    Rng rng;
    if (!line_init(lt, pz->pi, pz->width, pz->height, kCols, kRows, rng, 11u)) std::abort();
    const int lo_x = -kLineReach * kCw, hi_x = pz->width + kLineReach * kCw + 1;
    const int lo_y = -kLineReach * kCh, hi_y = pz->height + kLineReach * kCh + 1;
    for (int i = 0; i < kCols * kRows; ++i)
        for (const auto* side : {&pz->pi[i].left, &pz->pi[i].top, &pz->pi[i].right, &pz->pi[i].bottom})
            for (int k = 0; k < lt.n; ++k) {
                const Point p = (*side)[size_t(k)];
                if (p.x < lo_x || p.x > hi_x || p.y < lo_y || p.y > hi_y) std::abort();
            }
    (void)cut_cell_picture(*pz, s.line_num, 4);
}

// The editor's use, for a file whose lines it edits: one line drawn as read (a whole picture,
// preview included, takes milliseconds, so the input chooses which), then each of the eight inner
// points of every line picked where it is drawn and dragged near and far.
void edit(const Settings& s, int drawn) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    Editor e;
    e.settings = s;
    e.current_line = drawn;
    editor_paint(e, *g_screen);
    for (int n = 0; n < Settings::kLines; ++n) {
        editor_press(e, Point{kTextLeft + 1, 20 * (n + 1) + 25});
        if (e.current_line != n) std::abort();
        editor_release(e);
        for (int i = 1; i < kEditPoints - 1; ++i) {
            editor_press(e, edit_point(e, i));
            // The lowest point within reach wins, and point i itself is within reach. A point
            // that lies on a line's text chooses that line too: the drag moves its point then.
            if (e.selected < 1 || e.selected > i) std::abort();
            const size_t dragged = size_t(e.current_line);
            for (const Point p : {Point{kMax, kMin}, Point{kMin, kMax}, Point{200, 150}}) {
                editor_move(e, p);
                const Settings::Pt q = e.settings.line[dragged][size_t(e.selected)];
                const int64_t want_x = std::clamp(p.x, kEditArea.left, kEditArea.right - 1) - kEditOrigin.x;
                const int64_t want_y = std::clamp(p.y, kEditArea.top, kEditArea.bottom - 1) - kEditOrigin.y;
                if (q.x != want_x || q.y != want_y) std::abort();
            }
            editor_release(e);
            if (e.selected != -1) std::abort();
        }
    }
    check_shapes(e.settings);
    // The file holds line_num points of each line: a point beyond them (read while an earlier
    // line_num line allowed more) is not written.
    const Settings back = read_bytes(settings_text(e.settings));
    if (back.line_num != e.settings.line_num) std::abort();
    for (int n = 0; n < Settings::kLines; ++n)
        for (int j = 0; j < Settings::kPoints; ++j)
            if (j < e.settings.line_num && !(back.line[n][j] == e.settings.line[n][j])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_host(&g_quiet);
    make_puzzle();
    g_screen = std::make_unique<BitMap>(0, kEditorWidth, kEditorHeight, "FUZZ", __LINE__);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Settings s = read_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    check_shapes(s);
    cut_lines(s);
    if (editor_refusal(s).empty()) edit(s, int(size % Settings::kLines));
    return 0;
}
