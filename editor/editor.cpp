/*
 * Implements the edge-shape editor's mouse handling and drawing on an Editor value. A press picks
 * a control point or the current line, moves drag the picked point, and release ends the drag. The
 * first move of a drag that changes its point pushes the prior shapes onto the undo stack, and a
 * release that leaves them unchanged pops that entry again. editor_undo and editor_changed read
 * that stack. editor_paint redraws everything each call, including a preview cut anew from the
 * current settings with a fixed seed.
 */
#include "editor/editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "base/i18n.h"
#include "construction/cut.h"
#include "construction/cutline.h"
#include "construction/rng.h"

namespace {
constexpr const char* kMod = "peltorc";
constexpr COLORREF kBlack = rgb(0, 0, 0);
constexpr COLORREF kWhite = rgb(255, 255, 255);
constexpr COLORREF kLightBlue = rgb(150, 150, 255);
constexpr COLORREF kLightGreen = rgb(150, 255, 150);
constexpr COLORREF kRed = rgb(255, 0, 0);
constexpr int kPickReach = 4;  // a press within this many pixels on both axes picks a point
constexpr int kGridStep = 12;

// Marked with tr_noop only; draw_texts translates them with tr when drawing. Entry 0 is the
// heading and entries 1..4 are the lines.
const char* const kTexts[] = {tr_noop("ピース形状"), tr_noop("  ライン１"), tr_noop("  ライン２"),
                              tr_noop("  ライン３"), tr_noop("  ライン４")};

// A shape coordinate as the editor uses it: within the reach the settings reader allows, so the
// drawing's sums stay small whatever the record holds.
int32_t shape_coord(int64_t v) { return int32_t(std::clamp<int64_t>(v, -Settings::kShapeMax, Settings::kShapeMax)); }
// Clamps both coordinates, so every drawing step below works on bounded values.
Settings::Pt shape_point(const Settings::Pt& p) { return {shape_coord(p.x), shape_coord(p.y)}; }

void draw_square_and_grid(BitMap& bm) {
    bm.set_pen(kLightBlue, kMod, __LINE__);
    // Corners at left (110,110), top (218,2), right (326,110) and bottom (218,218); the fifth
    // point repeats the first to close the square.
    const Point turned[] = {{110, 110}, {218, 2}, {326, 110}, {218, 218}, {110, 110}};
    bm.polyline(turned, 5, kMod, __LINE__);
    // d runs from -108 to 108 in steps of 12, giving 19 lines each way; d == 0 draws the green
    // middle lines x = 218 and y = 110.
    for (int d = -108; d <= 108; d += kGridStep) {
        bm.set_pen(d == 0 ? kLightGreen : kLightBlue, kMod, __LINE__);
        const Point h[] = {{110, 110 + d}, {326, 110 + d}};
        const Point v[] = {{218 + d, 2}, {218 + d, 218}};
        bm.polyline(h, 2, kMod, __LINE__);
        bm.polyline(v, 2, kMod, __LINE__);
    }
}

void draw_points(const Editor& e, BitMap& bm) {
    for (int i = 0; i < kEditPoints; ++i) {
        const Point p = edit_point(e, i);
        // Points 0, 3, 6 and 9 are segment ends and drawn black; the others are control points and
        // drawn red.
        const COLORREF c = i % 3 == 0 ? kBlack : kRed;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = p.x + dx, y = p.y + dy;
                // Each 3 x 3 dot is clipped to the bitmap, so a point near an edge is drawn only
                // in part.
                if (x >= 0 && y >= 0 && x < bm.width() && y < bm.height()) bm.set_pixel(x, y, c);
            }
    }
}

// The outline of a 216 x 216 piece with the current line on every side, each copy turned so that
// the line's positive y points into the square.
void draw_outline(const Editor& e, BitMap& bm) {
    const auto& line = e.settings.line[size_t(e.current_line)];
    std::array<Point, kEditPoints> top, bottom, left, right;
    for (int i = 0; i < kEditPoints; ++i) {
        // Example: the point (108, 20) lands at top (218,130), bottom (218,306), left (130,218)
        // and right (306,218), pointing into the square each time.
        const auto [x, y] = shape_point(line[size_t(i)]);
        top[size_t(i)] = {110 + x, 110 + y};
        bottom[size_t(i)] = {110 + x, 326 - y};
        left[size_t(i)] = {110 + y, 110 + x};
        right[size_t(i)] = {326 - y, 110 + x};
    }
    bm.set_pen(kBlack, kMod, __LINE__);
    // Ten points make three cubic segments for each side.
    for (const auto* side : {&top, &bottom, &left, &right}) bm.poly_bezier(side->data(), kEditPoints, kMod, __LINE__);
}

void draw_texts(const Editor& e, BitMap& bm) {
    // Row k is drawn at y = 20 + 20k: the heading at 20, and line i at 40 + 20i.
    for (int k = 0; k < 5; ++k) {
        const std::string_view t = tr(kTexts[k]);
        bm.text_out(kTextLeft, 20 + 20 * k, t.data(), int(t.size()), kBlack, kMod, __LINE__);
    }
    // The ellipse only outlines: the current line's text stays readable inside it.
    bm.set_pen(kBlack, kMod, __LINE__);
    bm.set_hollow_brush();
    const int top = 20 * (e.current_line + 1) + 20;
    bm.ellipse(kTextLeft, top, kTextRight, top + 20, kMod, __LINE__);
    // Puts back a white brush so that later fills are not hollow.
    bm.set_brush(kWhite, kMod, __LINE__);
}

// ---- the preview: a few pieces cut with the edited shapes, drawn apart -------------------------

constexpr int kPreviewCols = 3, kPreviewRows = 3, kPreviewCell = 64, kPreviewGap = 22;
constexpr uint32_t kPreviewSeed = 7;  // the same variants on every redraw: only the shapes change

std::unique_ptr<PuzzleCore> preview_puzzle(const Settings& s) {
    auto pz = std::make_unique<PuzzleCore>();
    pz->w_num = kPreviewCols;
    pz->h_num = kPreviewRows;
    pz->width = kPreviewCols * kPreviewCell;
    pz->height = kPreviewRows * kPreviewCell;
    pz->picture = std::make_unique<BitMap>(0, pz->width, pz->height, kMod, __LINE__);
    // A soft two-way gradient, never pure white (the see-through colour of pieces).
    for (int y = 0; y < pz->height; ++y) {
        uint32_t* row = pz->picture->row(y);
        for (int x = 0; x < pz->width; ++x) {
            // Red runs 90..229 and green 120..219 over the 192 x 192 picture, with blue fixed at
            // 200, so no channel reaches 255.
            const uint32_t r = 90 + uint32_t(x * 140 / pz->width), g = 120 + uint32_t(y * 100 / pz->height);
            row[x] = (r << 16) | (g << 8) | 200u;
        }
    }
    LineTable lt;
    line_const_init(lt, s);
    // A fresh generator; line_init seeds it with kPreviewSeed. On failure the preview is skipped.
    Rng rng;
    if (!line_init(lt, pz->pi, pz->width, pz->height, pz->w_num, pz->h_num, rng, kPreviewSeed)) return nullptr;
    return pz;
}

// Copies the piece picture onto bm at (x, y), leaving out its see-through white.
void put_piece(BitMap& bm, const BitMap& pic, int x, int y) {
    for (int py = 0; py < pic.height(); ++py) {
        const int ty = y + py;
        if (ty < 0 || ty >= bm.height()) continue;
        const uint32_t* src = pic.row(py);
        uint32_t* dst = bm.row(ty);
        for (int px = 0; px < pic.width(); ++px) {
            const int tx = x + px;
            // Only the low 24 colour bits are compared, so the top byte does not affect the test.
            if (tx >= 0 && tx < bm.width() && (src[px] & 0xFFFFFFu) != 0xFFFFFFu) dst[tx] = src[px];
        }
    }
}

void draw_preview(const Editor& e, BitMap& bm) {
    const auto pz = preview_puzzle(e.settings);
    if (!pz) return;
    // (300 - (3*64 + 2*22)) / 2 = 32 pixels, which centres the spread pieces horizontally.
    const int margin = (kPreviewArea.width() - (kPreviewCols * kPreviewCell + (kPreviewCols - 1) * kPreviewGap)) / 2;
    for (int n = 0; n < kPreviewCols * kPreviewRows; ++n) {
        const auto pic = cut_cell_picture(*pz, e.settings.line_num, n);
        // A cell whose picture cannot be cut is left out of the preview.
        if (!pic) continue;
        const CellSquare q = cell_square(*pz, n);
        const int col = n % kPreviewCols, row = n / kPreviewCols;
        // Each column and row is pushed 22 pixels further than the last, so that neighbouring
        // pieces show apart.
        put_piece(bm, *pic, kPreviewArea.left + margin + q.sx0 + col * kPreviewGap,
                  kPreviewArea.top + margin + q.sy0 + row * kPreviewGap);
    }
}
}  // namespace

Point edit_point(const Editor& e, int i) {
    const Settings::Pt p = shape_point(e.settings.line[size_t(e.current_line)][size_t(i)]);
    return Point{kEditOrigin.x + p.x, kEditOrigin.y + p.y};
}

bool editor_press(Editor& e, Point p) {
    // The end points 0 and 9 cannot be picked, and the break keeps the lowest matching index.
    for (int i = 1; i <= kEditPoints - 2; ++i) {
        const Point q = edit_point(e, i);
        // The subtraction is done in 64 bits so that extreme coordinates cannot overflow.
        if (std::abs(int64_t(p.x) - q.x) <= kPickReach && std::abs(int64_t(p.y) - q.y) <= kPickReach) {
            e.selected = i;
            break;
        }
    }
    // Any pick made above stands, whatever this returns.
    if (!(kTextLeft < p.x && p.x < kTextRight)) return false;
    const int64_t k = (int64_t(p.y) - 20) / 20;  // rounded towards zero, as the division does
    // Example: y = 65 gives k = 2, so line index 1 becomes current. A press on the heading row
    // gives k = 0, which changes nothing but still returns true.
    if (k >= 1 && k <= Settings::kLines) e.current_line = int(k - 1);
    return true;
}

bool editor_move(Editor& e, Point p) {
    if (e.selected < 1) return false;
    // Rect right and bottom are exclusive, hence the -1.
    const int x = std::clamp(p.x, kEditArea.left, kEditArea.right - 1);
    const int y = std::clamp(p.y, kEditArea.top, kEditArea.bottom - 1);
    const Settings::Pt to{x - kEditOrigin.x, y - kEditOrigin.y};
    Settings::Pt& pt = e.settings.line[size_t(e.current_line)][size_t(e.selected)];
    // A move that leaves the point where it is pushes nothing.
    if (pt == to) return false;
    // Only one snapshot is kept per drag, taken before its first change, together with the line it
    // is on.
    if (!e.drag_moved) e.undo.push_back({e.settings.line, e.current_line});
    e.drag_moved = true;
    pt = to;
    return true;
}

void editor_release(Editor& e) {
    // A drag that brought its point back where it started leaves nothing to take back.
    if (e.drag_moved && e.undo.back().shapes == e.settings.line) e.undo.pop_back();
    e.selected = -1;
    e.drag_moved = false;
}

bool editor_undo(Editor& e) {
    // Settles any drag first, so its possibly empty snapshot is popped before anything is taken
    // back.
    editor_release(e);
    if (e.undo.empty()) return false;
    e.settings.line = e.undo.back().shapes;
    e.current_line = e.undo.back().line;
    e.undo.pop_back();
    return true;
}

// With no entries nothing was ever dragged, so the result is false. Otherwise the shapes are
// compared with the oldest snapshot.
bool editor_changed(const Editor& e) { return !e.undo.empty() && e.undo.front().shapes != e.settings.line; }

void editor_paint(const Editor& e, BitMap& screen) {
    // The background is cleared first; each later step draws over the earlier ones.
    screen.pat_blt(0, 0, screen.width(), screen.height(), kWhite, kMod, __LINE__);
    draw_square_and_grid(screen);
    draw_points(e, screen);
    draw_outline(e, screen);
    draw_texts(e, screen);
    draw_preview(e, screen);
}

std::string editor_refusal(const Settings& s) {
    // An empty text means editing is allowed.
    if (s.line_num == kEditPoints) return {};
    return tr_format("この設定ファイルの line_num は %d です。\npeltorc が編集できるのは line_num が 10 の形だけです。\n設定ファイルは変更しません。",
                     int(s.line_num));
}
