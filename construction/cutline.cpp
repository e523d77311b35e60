// Cut lines: the sixteen edge variants and every cell's four lines.
#include "construction/cutline.h"

#include <algorithm>
#include <cmath>

#include "base/clock.h"
#include "base/trace.h"

namespace {

// Normalised coordinates beyond the reach are held at it: a shape point far outside the
// editing square would otherwise make lines millions of pixels long. Along the edge a point
// then lies at most kLineReach cells before its start or after its end; across it at most
// 1 + kLineReach cells to either side (the variants with the tab on the other side turn the
// sign), which from an inner edge, a cell or more inside the picture, is again at most
// kLineReach cells beyond the picture.
double clamp_reach(double v) { return std::clamp(v, -double(kLineReach), 1.0 + kLineReach); }

// trunc() of an extended-precision pixel coordinate, held inside the int32 range.
int32_t to_pixel(long double v) {
    constexpr long double kLimit = 1.0e9L;
    if (!(v > -kLimit)) v = -kLimit;  // also catches NaN
    if (v > kLimit) v = kLimit;
    return static_cast<int32_t>(v);
}

bool grid_usable(int width, int height, int w_num, int h_num) {
    return w_num >= 1 && h_num >= 1 && w_num <= kMaxCells && h_num <= kMaxCells &&
           w_num * h_num <= kMaxCells && width >= w_num && height >= h_num;
}

}  // namespace

int usable_line_num(int line_num) {
    if (line_num < 4) return 4;
    if (line_num > kLinePoints) return kLinePoints;
    return line_num - (line_num - 1) % 3;
}

void line_const_init(LineTable& lt, const Settings& s) {
    trace_line("CUT", "line_const_init start\n");
    const int n = usable_line_num(s.line_num);
    lt = LineTable{};
    lt.n = n;
    // Variants 0..3: the shapes, divided by the 216-pixel editing square, with fixed ends.
    for (int v = 0; v < 4; ++v) {
        auto& h = lt.hor[v];
        h[0] = {0.0, 0.0};
        for (int k = 1; k < n - 1; ++k) {
            const auto& p = s.line[v][k];
            h[k] = {clamp_reach(double(p.x) / 216.0), clamp_reach(double(p.y) / 216.0)};
        }
        h[n - 1] = {1.0, 0.0};
    }
    // Variants 4..7: the same curves run backwards and mirrored along the edge.
    for (int v = 4; v < 8; ++v)
        for (int k = 0; k < n; ++k) {
            const LinePoint& p = lt.hor[v - 4][n - 1 - k];
            lt.hor[v][k] = {1.0 - p.x, p.y};
        }
    // Variants 8..15: the tab on the other side of the edge.
    for (int v = 8; v < 16; ++v)
        for (int k = 0; k < n; ++k) lt.hor[v][k] = {lt.hor[v - 8][k].x, -lt.hor[v - 8][k].y};
    // The straight line.
    for (int k = 0; k < n; ++k) lt.hor[kStraightLine][k] = {0.0, 0.0};
    lt.hor[kStraightLine][n - 1] = {1.0, 0.0};
    // Vertical edges use the same pairs swapped: (across, along).
    for (int v = 0; v <= kStraightLine; ++v)
        for (int k = 0; k < n; ++k) lt.ver[v][k] = {lt.hor[v][k].y, lt.hor[v][k].x};
    trace_line("CUT", "line_const_init end\n");
}

namespace {

// A vertical line of variant v at column position `col` (the line lies at x = cw * col) in row j:
// x = trunc(cw * (col + across)), y = trunc(ch * (j + along)); the last point one pixel lower so
// the outline closes at the cell corner.
void place_vertical(const LineTable& lt, int v, double cw, double ch, int col, int j,
                    std::array<Point, kLinePoints>& out) {
    out = {};
    for (int l = 0; l < lt.n; ++l) {
        const LinePoint& p = lt.ver[v][l];
        out[l].x = to_pixel((long double)cw * ((long double)col + (long double)p.x));
        out[l].y = to_pixel((long double)ch * ((long double)j + (long double)p.y));
    }
    out[lt.n - 1].y += 1;
}

// A horizontal line of variant v at row position `row` in column k; the last point one pixel to
// the right.
void place_horizontal(const LineTable& lt, int v, double cw, double ch, int k, int row,
                      std::array<Point, kLinePoints>& out) {
    out = {};
    for (int l = 0; l < lt.n; ++l) {
        const LinePoint& p = lt.hor[v][l];
        out[l].x = to_pixel((long double)cw * ((long double)k + (long double)p.x));
        out[l].y = to_pixel((long double)ch * ((long double)row + (long double)p.y));
    }
    out[lt.n - 1].x += 1;
}

}  // namespace

bool line_init(const LineTable& lt, CellTable& pi, int width, int height, int w_num, int h_num,
               Rng& rng, uint32_t seed) {
    if (!grid_usable(width, height, w_num, h_num) || lt.n < 4 || lt.n > kLinePoints) return false;
    trace_line("CUT", "line_init start\n");
    const double cw = double(width / w_num);
    const double ch = double(height / h_num);
    rng.seed(seed);
    for (int j = 0; j < h_num; ++j)
        for (int k = 0; k < w_num; ++k) {
            const int i = j * w_num + k;
            Cell& c = pi[i];
            const int vr = k == w_num - 1 ? kStraightLine : rng.next() % kLineVariants;
            place_vertical(lt, vr, cw, ch, k + 1, j, c.right);
            if (k == 0)
                place_vertical(lt, kStraightLine, cw, ch, k, j, c.left);
            else
                c.left = pi[i - 1].right;
            const int vb = j == h_num - 1 ? kStraightLine : rng.next() % kLineVariants;
            place_horizontal(lt, vb, cw, ch, k, j + 1, c.bottom);
            if (j == 0)
                place_horizontal(lt, kStraightLine, cw, ch, k, j, c.top);
            else
                c.top = pi[i - w_num].bottom;
            c.pno = i;
        }
    trace_line("CUT", "line_init end\n");
    return true;
}

bool line_init(const LineTable& lt, CellTable& pi, int width, int height, int w_num, int h_num,
               Rng& rng) {
    return line_init(lt, pi, width, height, w_num, h_num, rng, tick_count());
}

namespace {
int pno_at(const CellTable& pi, int w_num, int h_num, int c, int r) {
    if (w_num < 1 || h_num < 1 || w_num * h_num > kMaxCells) return -1;
    if (c < 0 || r < 0 || c >= w_num || r >= h_num) return -1;
    return pi[r * w_num + c].pno;
}
bool inside(int w_num, int h_num, int c, int r) {
    return c >= 0 && r >= 0 && c < w_num && r < h_num;
}
}  // namespace

int pno_left(const CellTable& pi, int w_num, int h_num, int c, int r) {
    return inside(w_num, h_num, c, r) ? pno_at(pi, w_num, h_num, c - 1, r) : -1;
}
int pno_up(const CellTable& pi, int w_num, int h_num, int c, int r) {
    return inside(w_num, h_num, c, r) ? pno_at(pi, w_num, h_num, c, r - 1) : -1;
}
int pno_right(const CellTable& pi, int w_num, int h_num, int c, int r) {
    return inside(w_num, h_num, c, r) ? pno_at(pi, w_num, h_num, c + 1, r) : -1;
}
int pno_down(const CellTable& pi, int w_num, int h_num, int c, int r) {
    return inside(w_num, h_num, c, r) ? pno_at(pi, w_num, h_num, c, r + 1) : -1;
}
