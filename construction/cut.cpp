// Cutting the picture: loading and scaling, choosing and placing the next piece, and building
// piece pictures.
//
// A piece picture is the picture inside the piece's outline with everything outside pure white.
// It is made by drawing the outline in white and flood-filling from outside with white, bounded
// by white. Only the part of the picture that can reach the piece bitmap is worked on (the
// piece's square, or a group's block with a cell of margin), not the whole picture, so cutting a
// large puzzle does not copy the picture a thousand times.
#include "construction/cut.h"
#include "base/i18n.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>

#include "base/host.h"
#include "graphics/picture_jpeg.h"
#include "graphics/picture_jpeg_upright.h"
#include "graphics/picture_load.h"
#include "base/trace.h"

namespace {

constexpr const char* kMod = "CUT";
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
// The longest side of the unscaled picture's copy that stretch hands out (for the guide).
constexpr int32_t kGuideCopySide = 4096;

// The grid and picture are consistent enough to cut from.
bool puzzle_usable(const PuzzleCore& pz) {
    return pz.picture && pz.w_num >= 1 && pz.h_num >= 1 && pz.w_num <= kMaxCells &&
           pz.h_num <= kMaxCells && pz.w_num * pz.h_num <= kMaxCells && pz.width >= pz.w_num &&
           pz.height >= pz.h_num;
}

int cell_w(const PuzzleCore& pz) { return pz.width / pz.w_num; }
int cell_h(const PuzzleCore& pz) { return pz.height / pz.h_num; }

// The four lines of a cell in drawing order.
const std::array<Point, kLinePoints>* cell_lines(const Cell& c, int side) {
    switch (side) {
    case 0: return &c.left;
    case 1: return &c.top;
    case 2: return &c.right;
    default: return &c.bottom;
    }
}

// Draws the first n points of a line as a Bezier chain, shifted by (-ox, -oy).
void draw_line(BitMap& bm, const std::array<Point, kLinePoints>& line, int n, int ox, int oy) {
    std::array<Point, kLinePoints> p{};
    for (int k = 0; k < n; ++k) p[k] = Point{line[k].x - ox, line[k].y - oy};
    bm.poly_bezier(p.data(), n, kMod, __LINE__);
}

// Grows the box [x0, x1) x [y0, y1) to hold the first n points of a line.
struct Box {
    int64_t x0, y0, x1, y1;
    void add(const std::array<Point, kLinePoints>& line, int n) {
        for (int k = 0; k < n; ++k) {
            x0 = std::min<int64_t>(x0, line[k].x);
            y0 = std::min<int64_t>(y0, line[k].y);
            x1 = std::max<int64_t>(x1, int64_t(line[k].x) + 1);
            y1 = std::max<int64_t>(y1, int64_t(line[k].y) + 1);
        }
    }
};

}  // namespace

// ---- loading and scaling ---------------------------------------------------------------------

Size2 stretched_size(int32_t w, int32_t h, int32_t stretch_size) {
    if (stretch_size <= 0 || w <= 0 || h <= 0) return Size2{w, h};
    const int32_t longer = w >= h ? w : h;
    // The factor is rounded to a double; the products are taken in extended precision, so a
    // factor just below the exact ratio gives one pixel less (4000 at 300 -> 299).
    const double s = double(stretch_size) / double(longer);
    const long double fw = (long double)w * (long double)s;
    const long double fh = (long double)h * (long double)s;
    constexpr long double kLimit = 1.0e9L;
    Size2 r{int32_t(std::min(fw, kLimit)), int32_t(std::min(fh, kLimit))};
    // A very thin picture would scale to nothing across; keep one pixel.
    if (r.w < 1) r.w = 1;
    if (r.h < 1) r.h = 1;
    return r;
}

// The picture loader reports what it finds wrong with a JPEG file or a name; a bitmap file that
// cannot be read is reported here, for the puzzle picture, in the same words.
static void report_unloaded_puzzle_picture(const std::string& path, LoadFailure why) {
    if (picture_format(path) != PictureFormat::bmp) return;
    const char* text = nullptr;
    switch (why) {
    case LoadFailure::cannot_open: text = tr("画像が読み込めません。(bmp open error)"); break;
    case LoadFailure::not_a_picture: text = tr("画像が読み込めません。(bmp data error)"); break;
    case LoadFailure::too_large: text = tr("画像が大きすぎて読み込めません。"); break;
    default: return;
    }
    host().message_box(nullptr, text, "glapi", MB_OK);
}

// A JPEG photo the puzzle shows at half its size or less in both directions is decoded reduced
// by the decoder (1/8 to 4/8 of its size), to the smallest reduction that still has at least the
// puzzle's size: the decoder averages the pixels it leaves out, so the stretch that follows
// drops fewer pixels than it would from the whole photo, which keeps more of the picture's
// detail as well as saving the time and memory of the whole photo. *stored is the size the
// picture loads at unreduced, which the puzzle's size is taken from, so that the puzzle's size
// is the same whether or not the decoding was reduced.
static std::unique_ptr<BitMap> load_picture(std::string& path, int32_t stretch_size, Size2* stored) {
    auto loaded = std::make_unique<BitMap>(0, 1, 1, kMod, __LINE__);
    if (stretch_size <= 0 || picture_format(path) != PictureFormat::jpeg) {
        if (!loaded->load(path, kMod, __LINE__) || !loaded->has_picture()) {
            report_unloaded_puzzle_picture(path, loaded->load_failure());
            return nullptr;
        }
        *stored = Size2{loaded->width(), loaded->height()};
        return loaded;
    }
    const JpegMinSize need = [&](int64_t w, int64_t h) {
        *stored = Size2{int32_t(w), int32_t(h)};
        const Size2 sz = stretched_size(stored->w, stored->h, stretch_size);
        if (2 * int64_t(sz.w) <= w && 2 * int64_t(sz.h) <= h) return std::pair<int64_t, int64_t>(sz.w, sz.h);
        return std::pair<int64_t, int64_t>(w, h);
    };
    DecodedPicture pic;
    // The loader has reported the failure.
    if (load_jpeg_upright(path, pic, need) != LoadFailure::none) return nullptr;
    loaded->replace_pixels(pic.width, pic.height, std::move(pic.pixels));
    return loaded;
}

int stretch(PuzzleCore& pz, std::string& path, int32_t stretch_size, std::unique_ptr<BitMap>* keep_loaded) {
    trace_line(kMod, "stretch start\n");
    Size2 stored{};
    std::unique_ptr<BitMap> loaded = load_picture(path, stretch_size, &stored);
    if (!loaded) {
        trace_line(kMod, "stretch end\n");
        return 0;
    }
    const Size2 sz = stretched_size(stored.w, stored.h, stretch_size);
    if (sz.w == stored.w && sz.h == stored.h) {
        // Unscaled: the loaded picture is the puzzle's picture (which the puzzle may change, so
        // the caller gets a copy). The guide shows the copy at most at the screen's size, so a
        // picture longer than kGuideCopySide gets a copy reduced to that: a huge photo played
        // at its own size is not held twice whole.
        if (keep_loaded) {
            const bool reduce = std::max(sz.w, sz.h) > kGuideCopySide;
            const Size2 k = reduce ? stretched_size(sz.w, sz.h, kGuideCopySide) : sz;
            *keep_loaded = std::make_unique<BitMap>(0, k.w, k.h, kMod, __LINE__);
            if (reduce)
                (*keep_loaded)->stretch_blt(0, 0, k.w, k.h, *loaded, 0, 0, sz.w, sz.h, SRCCOPY, kMod, __LINE__);
            else
                (*keep_loaded)->bit_blt(0, 0, sz.w, sz.h, *loaded, 0, 0, SRCCOPY, kMod, __LINE__);
        }
        pz.picture = std::move(loaded);
    } else {
        auto pic = std::make_unique<BitMap>(0, sz.w, sz.h, kMod, __LINE__);
        pic->stretch_blt(0, 0, sz.w, sz.h, *loaded, 0, 0, loaded->width(), loaded->height(), SRCCOPY,
                         kMod, __LINE__);
        pz.picture = std::move(pic);
        // The guide shows this picture, at first fitted to a size below the puzzle's; a reduced
        // one still holds at least the puzzle's size.
        if (keep_loaded) *keep_loaded = std::move(loaded);
    }
    pz.width = sz.w;
    pz.height = sz.h;
    trace_line(kMod, "stretch end\n");
    return 1;
}

// ---- placing pieces --------------------------------------------------------------------------

void arrange_reset(Arrange& a, int32_t cw, int32_t ch, const Rect& client) {
    a.sx = 2 * cw;
    a.sy = 2 * ch;
    a.x = a.sx / 2 - a.sx;
    a.y = a.sy / 2;
    a.zone = 0;
    a.cw_right = client.right;
    a.ch_bottom = client.bottom;
}

Point arrange_next(Arrange& a, int32_t desk_w, int32_t desk_h) {
    // 64-bit sums: the tests compare against limits near the int32 range only with absurd sizes.
    const int64_t sx = a.sx, sy = a.sy, CW = a.cw_right, CH = a.ch_bottom;
    const int64_t x = a.x, y = a.y;
    const bool x_fits = a.zone < 2 ? x + sx + sx / 2 < CW
                                   : x + sx + sx / 2 < 2 * CW && x + sx + sx / 2 < desk_w;
    if (x_fits) {
        a.x += a.sx;
        return Point{a.x, a.y};
    }
    const int64_t ny = y + sy + sy / 2;
    switch (a.zone) {
    case 0:
        a.x = a.sx / 2;
        if (ny < CH) {
            a.y += a.sy;
        } else {
            a.zone = 1;
            a.y = int32_t(a.sy / 2 + CH);
        }
        break;
    case 1:
        a.x = a.sx / 2;
        if (ny < 2 * CH && ny < desk_h) {
            a.y += a.sy;
        } else {
            a.zone = 2;
            a.x = int32_t(a.sx / 2 + CW);
            a.y = a.sy / 2;
        }
        break;
    case 2:
        a.x = int32_t(a.sx / 2 + CW);
        if (ny < CH) {
            a.y += a.sy;
        } else {
            a.zone = 3;
            a.y = int32_t(a.sy / 2 + CH);
        }
        break;
    default:
        // The last area is full: the remaining pieces share the last row's first slot.
        a.x = int32_t(a.sx / 2 + CW);
        if (ny < 2 * CH && ny < desk_h) a.y += a.sy;
        break;
    }
    return Point{a.x, a.y};
}

Point scatter_position(Rng& rng, const Rect& client, Point view) {
    const int32_t CW = client.right, CH = client.bottom;
    // A modulus of 0 (a board narrower than 6 or lower than 5 pixels) would leave fmod without
    // a result; 1 keeps the piece at the window's corner instead.
    auto modulus = [](int32_t v) { return v == 0 ? 1.0 : double(v); };
    const int r1 = rng.next(), r2 = rng.next(), r3 = rng.next(), r4 = rng.next(),
              r5 = rng.next();
    const double th = std::fmod(double(r1), kTwoPi);
    const long double x = (long double)std::cos(th) * std::fmod(double(r3), modulus(CW / 6)) +
                          std::fmod(double(r2), modulus(CW / 5)) + (long double)(CW / 6) +
                          (long double)view.x;
    const long double y = (long double)std::sin(th) * std::fmod(double(r5), modulus(CH / 4)) +
                          std::fmod(double(r4), modulus(CH / 5)) + (long double)(CH / 4) +
                          (long double)view.y;
    constexpr long double kLimit = 2.0e9L;
    return Point{int32_t(std::clamp(x, -kLimit, kLimit)), int32_t(std::clamp(y, -kLimit, kLimit))};
}

namespace {
constexpr int64_t kMaxSeen = int64_t(1) << 30;  // far beyond any desk; keeps the sums in range
}  // namespace

int cut(PuzzleCore& pz, const Settings& s, Rng& rng, Arrange& arr, CutDesk& desk) {
    if (!puzzle_usable(pz) || pz.pmax < 1 || pz.pmax > pz.w_num * pz.h_num || pz.cut_count < 0 ||
        pz.cut_count >= pz.pmax)
        return -1;
    trace_line(kMod, "cut start\n");
    const int cw = cell_w(pz), ch = cell_h(pz);
    if (pz.cut_count == 0)
        for (int i = 0; i < pz.pmax; ++i) pz.pg[i].pno = -1;

    // The pieces are laid out over the desk area the board shows at its zoom.
    const int64_t num = std::max(desk.zoom_num, 1), den = std::max(desk.zoom_den, 1);
    auto seen = [&](int32_t v) { return int32_t(std::clamp<int64_t>(int64_t(v) * den / num, -kMaxSeen, kMaxSeen)); };
    const Rect shown{seen(desk.client.left), seen(desk.client.top), seen(desk.client.right), seen(desk.client.bottom)};
    int n;
    if (s.sort_rows) {
        if (pz.cut_count == 0) {
            arrange_reset(arr, cw, ch, shown);
            desk.view = Point{0, 0};
        }
        n = pz.cut_count;
    } else {
        // A random cell; when it has been cut already, the next higher free one (wrapping).
        std::bitset<kMaxPieces> taken;
        for (int i = 0; i < pz.cut_count; ++i)
            if (pz.pg[i].pno >= 0 && pz.pg[i].pno < kMaxPieces) taken.set(size_t(pz.pg[i].pno));
        n = rng.next() % pz.pmax;
        for (int walk = 0; walk < pz.pmax && taken.test(size_t(n)); ++walk) n = (n + 1) % pz.pmax;
    }

    const int a = pz.cut_count++;
    PieceEntry& e = pz.pg[a];
    e.p = std::make_unique<Piece>();
    e.pno = n;
    Piece& p = *e.p;
    p.rev_flg = s.flip ? (rng.next() % 2 == 0 ? 1 : 0) : 0;
    cut_piece(pz, s.line_num, n, e);
    p.ang = s.rotation == ROTATION_NONE ? 0.0 : std::fmod(double(rng.next()), kTwoPi);
    if (pz.defer_render)
        p.place(p.ang);
    else
        p.render(p.ang, s.bevel != 0);
    const Point at = s.sort_rows ? arrange_next(arr, desk.desk_w, desk.desk_h)
                               : scatter_position(rng, shown, desk.view);
    p.set_cen(at.x, at.y);
    trace_line(kMod, "cut end\n");
    return a;
}

// ---- one cell ----------------------------------------------------------------------------------

CellSquare cell_square(const PuzzleCore& pz, int n) {
    CellSquare q;
    if (!puzzle_usable(pz) || n < 0 || n >= pz.w_num * pz.h_num) return q;
    const int cw = cell_w(pz), ch = cell_h(pz);
    q.x0 = (n % pz.w_num) * cw;
    q.y0 = (n / pz.w_num) * ch;
    q.e = std::max(2 * cw, 2 * ch);
    q.sx0 = q.x0 - (q.e - cw) / 2;
    q.sy0 = q.y0 - (q.e - ch) / 2;
    q.dx = -std::min(q.sx0, 0);
    q.dy = -std::min(q.sy0, 0);
    return q;
}

// The piece picture comes out as if the whole picture had been copied into a work bitmap two
// pixels wider and higher than the puzzle (the extra columns and rows grey, so that the straight
// lines along the right and bottom border can be drawn), the cell's outline drawn into it in
// white and the square copied onto grey before the fill. Only the part of that work bitmap
// inside the square is made here. Its origin is moved at most to the lines' smallest
// coordinates (never below 0), so every line point keeps its sign and rasterises exactly as it
// would in the whole picture.
std::unique_ptr<BitMap> cut_cell_picture(const PuzzleCore& pz, int line_num, int n) {
    const CellSquare q = cell_square(pz, n);
    if (q.e <= 0) return nullptr;
    const int ln = usable_line_num(line_num);
    const int W = pz.width, H = pz.height;
    const int WW = W + 2, HH = H + 2;  // size of the whole work bitmap

    auto piece = std::make_unique<BitMap>(0, q.e, q.e, kMod, __LINE__);
    piece->pat_blt(0, 0, q.e, q.e, kCutGrey, kMod, __LINE__);

    // The part of the work bitmap that reaches the square.
    const int rl = std::max(q.sx0, 0), rt = std::max(q.sy0, 0);
    const int rr = std::min(q.sx0 + q.e, WW), rb = std::min(q.sy0 + q.e, HH);
    if (rl < rr && rt < rb) {
        const Cell& c = pz.pi[n];
        Box lines{rl, rt, rr, rb};
        for (int side = 0; side < 4; ++side) lines.add(*cell_lines(c, side), ln);
        const int ox = int(std::max<int64_t>(0, lines.x0));
        const int oy = int(std::max<int64_t>(0, lines.y0));
        BitMap work(0, rr - ox, rb - oy, kMod, __LINE__);  // new bitmaps are black
        work.pat_blt(-ox, H - 2 - oy, W, 4, kCutGrey, kMod, __LINE__);
        work.pat_blt(W - 2 - ox, -oy, 4, H, kCutGrey, kMod, __LINE__);
        work.bit_blt(-ox, -oy, pz.picture->width(), pz.picture->height(), *pz.picture, 0, 0,
                     SRCCOPY, kMod, __LINE__);
        work.set_pen(kCutWhite, kMod, __LINE__);
        for (int side = 0; side < 4; ++side) draw_line(work, *cell_lines(c, side), ln, ox, oy);
        piece->bit_blt(rl - q.sx0, rt - q.sy0, rr - rl, rb - rt, work, rl - ox, rt - oy, SRCCOPY,
                       kMod, __LINE__);
    }
    // Everything outside the outline becomes white; the fill cannot cross the 8-connected line.
    piece->set_brush(kCutWhite, kMod, __LINE__);
    piece->flood_fill(0, 0, kCutWhite, FLOODFILLBORDER, kMod, __LINE__);
    return piece;
}

std::unique_ptr<BitMap> cut_cell_part(const PuzzleCore& pz, int line_num, int n, Point* at) {
    const CellSquare q = cell_square(pz, n);
    if (q.e <= 0) return nullptr;
    const int ln = usable_line_num(line_num);
    const int W = pz.width, H = pz.height;
    const int WW = W + 2, HH = H + 2;
    const Cell& c = pz.pi[n];
    Box lines{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (int side = 0; side < 4; ++side) lines.add(*cell_lines(c, side), ln);
    // The lines' box with a ring of one pixel. Outside the lines every pixel of the square is
    // a picture, grey or black pixel, never white, so the fill from the ring reaches everything
    // outside the outline that the fill of the whole square reaches, and all the square outside
    // the ring ends up white. That needs the ring inside the square, and the lines inside the
    // work bitmap (so that none of them is cut off there) at coordinates that stay
    // non-negative (so that they rasterise as in the whole picture); otherwise the whole square
    // is made.
    const int64_t x0 = lines.x0 - 1, y0 = lines.y0 - 1, x1 = lines.x1 + 1, y1 = lines.y1 + 1;
    const bool ring_fits = x0 >= q.sx0 && y0 >= q.sy0 && x1 <= int64_t(q.sx0) + q.e && y1 <= int64_t(q.sy0) + q.e;
    const bool lines_fit = lines.x0 >= 0 && lines.y0 >= 0 && lines.x1 <= WW && lines.y1 <= HH;
    if (!ring_fits || !lines_fit) {
        *at = Point{0, 0};
        return cut_cell_picture(pz, line_num, n);
    }
    const int w = int(x1 - x0), h = int(y1 - y0), ox = int(x0), oy = int(y0);
    auto part = BitMap::unfilled(0, w, h, kMod, __LINE__);
    // As in the whole square: grey outside the work bitmap, which is black where neither the
    // grey bands along the right and bottom border nor the picture cover it.
    part->pat_blt(0, 0, w, h, kCutGrey, kMod, __LINE__);
    part->pat_blt(-ox, -oy, WW, HH, rgb(0, 0, 0), kMod, __LINE__);
    part->pat_blt(-ox, H - 2 - oy, W, 4, kCutGrey, kMod, __LINE__);
    part->pat_blt(W - 2 - ox, -oy, 4, H, kCutGrey, kMod, __LINE__);
    part->bit_blt(-ox, -oy, pz.picture->width(), pz.picture->height(), *pz.picture, 0, 0, SRCCOPY, kMod,
                  __LINE__);
    part->set_pen(kCutWhite, kMod, __LINE__);
    for (int side = 0; side < 4; ++side) draw_line(*part, *cell_lines(c, side), ln, ox, oy);
    part->set_brush(kCutWhite, kMod, __LINE__);
    part->flood_fill(0, 0, kCutWhite, FLOODFILLBORDER, kMod, __LINE__);
    *at = Point{ox - q.sx0, oy - q.sy0};
    return part;
}

bool cut_piece(const PuzzleCore& pz, int line_num, int n, PieceEntry& e) {
    if (!e.p) return false;
    trace_line(kMod, "cut_piece start\n");
    Point at;
    auto part = cut_cell_part(pz, line_num, n, &at);
    if (!part) {
        trace_line(kMod, "cut_piece end\n");
        return false;
    }
    const CellSquare q = cell_square(pz, n);
    e.p->set_pic(std::move(part), at, q.e, q.e);
    // The piece's pixels are the puzzle picture's: the piece keeps only where they lie.
    e.p->share_picture(*pz.picture, Point{q.sx0, q.sy0});
    const int cw = cell_w(pz), ch = cell_h(pz);
    e.diff_x0 = pz.width / 2 - (cw / 2 + q.x0);
    if (e.p->rev_flg == 1) e.diff_x0 = pz.width - e.diff_x0;
    e.diff_y0 = pz.height / 2 - (ch / 2 + q.y0);
    e.diff_x1 = e.diff_x0;
    e.diff_y1 = e.diff_y0;
    e.joined = 0;
    e.in_tray = 0;
    trace_line(kMod, "cut_piece end\n");
    return true;
}

// ---- a group of cells --------------------------------------------------------------------------

GroupBlock group_block(const PuzzleCore& pz, int g) {
    GroupBlock b;
    if (!puzzle_usable(pz)) return b;
    int min_c = pz.w_num, min_r = pz.h_num, max_c = 0, max_r = 0;
    for (int r = 0; r < pz.h_num; ++r)
        for (int c = 0; c < pz.w_num; ++c)
            if (pz.pi[r * pz.w_num + c].pno == g) {
                b.found = true;
                min_c = std::min(min_c, c);
                max_c = std::max(max_c, c);
                min_r = std::min(min_r, r);
                max_r = std::max(max_r, r);
            }
    if (!b.found) return b;
    const int cw = cell_w(pz), ch = cell_h(pz);
    b.min_c = min_c;
    b.min_r = min_r;
    b.max_c = max_c;
    b.max_r = max_r;
    b.left = min_c * cw;
    b.top = min_r * ch;
    b.gw = (max_c - min_c + 1) * cw;
    b.gh = (max_r - min_r + 1) * ch;
    b.bw = b.gw + cw;
    b.bh = b.gh + ch;
    b.sx0 = b.left - cw / 2;
    b.sy0 = b.top - ch / 2;
    b.dx = -std::min(b.sx0, 0);
    b.dy = -std::min(b.sy0, 0);
    return b;
}

// The group picture comes out as if the outline of the group (the lines between a group cell
// and a cell of another group, and the border lines) had been drawn into a copy of the whole
// picture and every cell of another group flood-filled from its centre. Only the group's block,
// grown to hold every drawn line and then by one more cell on each side, is made here. That one
// cell of margin is free of lines and holds centres of other cells, so any outside area that
// reaches the block through it is filled from one of them, just as in the whole picture.
std::unique_ptr<BitMap> joint_group_picture(const PuzzleCore& pz, int line_num, int g) {
    const GroupBlock b = group_block(pz, g);
    if (!b.found) return nullptr;
    const int ln = usable_line_num(line_num);
    const int W = pz.width, H = pz.height;
    const int cw = cell_w(pz), ch = cell_h(pz);
    const int wn = pz.w_num, hn = pz.h_num;
    auto drawn = [&](int c, int r, int side) {
        const int other = side == 0 ? pno_left(pz.pi, wn, hn, c, r)
                        : side == 1 ? pno_up(pz.pi, wn, hn, c, r)
                        : side == 2 ? pno_right(pz.pi, wn, hn, c, r)
                                    : pno_down(pz.pi, wn, hn, c, r);
        return other != g;
    };

    // The block and every line drawn, with two pixels to spare, then one cell of margin.
    Box area{b.left, b.top, b.left + b.gw, b.top + b.gh};
    for (int r = b.min_r; r <= b.max_r; ++r)
        for (int c = b.min_c; c <= b.max_c; ++c) {
            const Cell& cell = pz.pi[r * wn + c];
            if (cell.pno != g) continue;
            for (int side = 0; side < 4; ++side)
                if (drawn(c, r, side)) area.add(*cell_lines(cell, side), ln);
        }
    const int qx0 = int(std::max<int64_t>(0, area.x0 - 2 - cw));
    const int qy0 = int(std::max<int64_t>(0, area.y0 - 2 - ch));
    const int qx1 = int(std::min<int64_t>(W, area.x1 + 2 + cw));
    const int qy1 = int(std::min<int64_t>(H, area.y1 + 2 + ch));

    BitMap work(0, qx1 - qx0, qy1 - qy0, kMod, __LINE__);
    work.bit_blt(0, 0, qx1 - qx0, qy1 - qy0, *pz.picture, qx0, qy0, SRCCOPY, kMod, __LINE__);
    work.set_pen(kCutWhite, kMod, __LINE__);
    for (int r = b.min_r; r <= b.max_r; ++r)
        for (int c = b.min_c; c <= b.max_c; ++c) {
            const Cell& cell = pz.pi[r * wn + c];
            if (cell.pno != g) continue;
            for (int side = 0; side < 4; ++side)
                if (drawn(c, r, side)) draw_line(work, *cell_lines(cell, side), ln, qx0, qy0);
        }
    work.set_brush(kCutWhite, kMod, __LINE__);
    const int c0 = qx0 / cw, c1 = std::min(wn - 1, (qx1 - 1) / cw);
    const int r0 = qy0 / ch, r1 = std::min(hn - 1, (qy1 - 1) / ch);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            if (pz.pi[r * wn + c].pno == g) continue;
            const int x = c * cw + cw / 2 - qx0, y = r * ch + ch / 2 - qy0;
            if (x < 0 || y < 0 || x >= work.width() || y >= work.height()) continue;
            if (work.get_pixel(x, y) != kCutWhite)
                work.flood_fill(x, y, kCutWhite, FLOODFILLBORDER, kMod, __LINE__);
        }

    auto piece = std::make_unique<BitMap>(0, b.bw, b.bh, kMod, __LINE__);
    piece->pat_blt(0, 0, b.bw, b.bh, kCutWhite, kMod, __LINE__);
    const int sx = b.sx0 + b.dx, sy = b.sy0 + b.dy;  // first picture pixel of the block
    const int w = std::min(b.bw - b.dx, W - sx), h = std::min(b.bh - b.dy, H - sy);
    if (w > 0 && h > 0)
        piece->bit_blt(b.dx, b.dy, w, h, work, sx - qx0, sy - qy0, SRCCOPY, kMod, __LINE__);
    return piece;
}

bool joint_piece(PuzzleCore& pz, int line_num, int g, int i) {
    if (i < 0 || i >= kMaxPieces || !pz.pg[i].p) return false;
    trace_line(kMod, "joint_piece start\n");
    auto pic = joint_group_picture(pz, line_num, g);
    if (!pic) {
        trace_line(kMod, "joint_piece end\n");
        return false;
    }
    const GroupBlock b = group_block(pz, g);
    PieceEntry& e = pz.pg[i];
    e.p->set_pic(std::move(pic), Point{0, 0}, b.bw, b.bh);
    e.p->share_picture(*pz.picture, Point{b.sx0, b.sy0});
    e.diff_x0 = pz.width / 2 - b.gw / 2 - b.left;
    if (e.p->rev_flg == 1) e.diff_x0 = pz.width - e.diff_x0;
    e.diff_y0 = pz.height / 2 - b.gh / 2 - b.top;
    e.diff_x1 = e.diff_x0;
    e.diff_y1 = e.diff_y0;
    e.joined = 1;
    trace_line(kMod, "joint_piece end\n");
    return true;
}
