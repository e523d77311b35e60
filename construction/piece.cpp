// Piece: rendering at any angle, bevel, mirroring, flipping, moving, turning and hit testing.
#include "construction/piece.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/colour_runs.h"
#include "graphics/glapi.h"

namespace {

constexpr const char* kMod = "PIECE";
constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr uint32_t kLightEdge = 0xE6E6E6u;
constexpr uint32_t kDarkEdge = 0x202020u;
constexpr long double kPi = 3.14159265358979323846264338327950288L;

int32_t clamp32(long long v) {
    return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Sums of desk coordinates wrap instead of overflowing: positions come from saved games too.
int32_t add32(int32_t a, int64_t b) { return int32_t(uint32_t(int64_t(a) + b)); }

// The whole-degree value (0..359) that chooses how a piece is drawn at angle a: the angle in
// degrees rounded half away from zero, reduced modulo 360. An angle that is not a finite number
// is drawn upright.
int whole_degrees(double a) {
    if (!std::isfinite(a)) return 0;
    long double d = std::roundl(static_cast<long double>(a) * 180.0L / kPi);
    long double c = std::fmod(d, 360.0L);
    if (!std::isfinite(c)) return 0;
    if (c < 0) c += 360.0L;
    return std::clamp(int(c), 0, 359);
}

}  // namespace

Point rot_point(Point v, double a) {
    const float c = static_cast<float>(std::cos(a));
    const float s = static_cast<float>(std::sin(a));
    // Each product of a 32-bit integer and a single-precision value is exact in a 64-bit
    // mantissa, so only the sum is rounded before the rounding to an integer.
    const long double x = static_cast<long double>(v.x) * c - static_cast<long double>(v.y) * s;
    const long double y = static_cast<long double>(v.x) * s + static_cast<long double>(v.y) * c;
    if (!std::isfinite(x) || !std::isfinite(y)) return Point{};
    return Point{clamp32(std::llroundl(x)), clamp32(std::llroundl(y))};
}

void Piece::set_rect() {
    R.left = add32(cen.x, -(width / 2));
    R.top = add32(cen.y, -(height / 2));
    R.right = add32(R.left, width);
    R.bottom = add32(R.top, height);
}

void Piece::set_cen(int32_t x, int32_t y) {
    cen = Point{x, y};
    set_rect();
}

namespace {

// The smallest rectangle of bm's top-left w x h that holds every pixel that is not pure white;
// empty when there is none.
Rect opaque_box(const BitMap& bm, int w, int h) {
    int l = w, t = h, r = 0, b = 0;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = bm.row(y);
        int x0 = 0;
        while (x0 < w && (row[x0] & kWhite) == kWhite) ++x0;
        if (x0 == w) continue;
        int x1 = w;
        while ((row[x1 - 1] & kWhite) == kWhite) --x1;
        l = std::min(l, x0);
        r = std::max(r, x1);
        t = std::min(t, y);
        b = y + 1;
    }
    return l < r ? Rect{l, t, r, b} : Rect{};
}

// A copy of rectangle k of src.
std::unique_ptr<BitMap> copy_part(const BitMap& src, const Rect& k) {
    auto part = BitMap::unfilled(0, k.width(), k.height(), kMod, __LINE__);
    for (int y = 0; y < k.height(); ++y) std::copy_n(src.row(k.top + y) + k.left, k.width(), part->row(y));
    return part;
}

// The pixel at (x, y) of a frame of w x h of which part holds the rectangle at `at`.
uint32_t frame_pixel(const BitMap* part, Point at, int w, int h, int x, int y) {
    if (!part || x < 0 || y < 0 || x >= w || y >= h) return ~uint32_t(0);
    const int px = x - at.x, py = y - at.y;
    if (px < 0 || py < 0 || px >= part->width() || py >= part->height()) return kWhite;
    return part->row(py)[px] & kWhite;
}

std::unique_ptr<BitMap> whole_frame(const BitMap* part, Point at, int w, int h) {
    if (!part) return nullptr;
    auto bm = std::make_unique<BitMap>(0, w, h, kMod, __LINE__);
    bm->pat_blt(0, 0, w, h, rgb(255, 255, 255), kMod, __LINE__);
    bm->bit_blt(at.x, at.y, part->width(), part->height(), *part, 0, 0, SRCCOPY, kMod, __LINE__);
    return bm;
}

}  // namespace

void Piece::set_pic(const BitMap& src, int w, int h) {
    if (w <= src.width() && h <= src.height() && w > 0 && h > 0) {
        // Only the part that holds the piece is kept.
        Rect k = opaque_box(src, w, h);
        if (k.empty()) k = Rect{0, 0, 1, 1};
        set_pic(copy_part(src, k), Point{k.left, k.top}, w, h);
        return;
    }
    // A source smaller than the frame: the frame as a whole, what src does not reach black.
    auto whole = std::make_unique<BitMap>(0, w, h, kMod, __LINE__);
    whole->bit_blt(0, 0, w, h, src, 0, 0, SRCCOPY, kMod, __LINE__);
    set_pic(std::move(whole), Point{0, 0}, w, h);
}

void Piece::set_pic(std::unique_ptr<BitMap> part, Point at, int w, int h) {
    width0 = w;
    height0 = h;
    frame0_w_ = w;
    frame0_h_ = h;
    pic0 = std::move(part);
    pic0_at = at;
    shared_ = nullptr;
    runs_.clear();
    row_runs_.clear();
    literals_.clear();
    mirrored_ = false;
    if (rev_flg == 1) mirror();
}

void Piece::mirror() {
    if (!has_pic0()) return;
    mirrored_ = !mirrored_;
    if (!pic0) {
        pic0_at.x = frame0_w_ - (pic0_at.x + part_w_);
        return;
    }
    const int w = pic0->width(), h = pic0->height();
    for (int y = 0; y < h; ++y) std::reverse(pic0->row(y), pic0->row(y) + w);
    pic0_at.x = frame0_w_ - (pic0_at.x + w);
}

void Piece::share_picture(const BitMap& picture, Point origin) {
    if (!pic0) return;
    const BitMap& part = *pic0;
    const int w = part.width(), h = part.height();
    std::vector<SharedRun> runs;
    std::vector<uint32_t> rows(size_t(h) + 1, 0);
    std::vector<uint32_t> literals;
    // Part column x lies at picture column px(x); mirrored, the columns run the other way.
    auto px = [&](int x) { return origin.x + (mirrored_ ? frame0_w_ - 1 - (pic0_at.x + x) : pic0_at.x + x); };
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = part.row(y);
        const int py = origin.y + pic0_at.y + y;
        const bool row_inside = py >= 0 && py < picture.height();
        for (int x = 0; x < w;) {
            x = int(find_colour<false>(row + x, row + w, kWhite) - row);
            if (x >= w) break;
            const int x0 = x;
            x = int(find_colour<true>(row + x, row + w, kWhite) - row);
            // The run in picture columns, left to right.
            const int a = std::min(px(x0), px(x - 1)), b = std::max(px(x0), px(x - 1)) + 1;
            bool same = row_inside && a >= 0 && b <= picture.width();
            if (same && !mirrored_) {
                same = std::memcmp(row + x0, picture.row(py) + a, size_t(x - x0) * sizeof(uint32_t)) == 0;
            } else {
                for (int i = x0; same && i < x; ++i) same = row[i] == picture.row(py)[px(i)];
            }
            SharedRun r{py, a, b, kFromPicture};
            if (!same) {
                r.literal = uint32_t(literals.size());
                for (int c = a; c < b; ++c) {
                    const int i = mirrored_ ? (frame0_w_ - 1 - (c - origin.x)) - pic0_at.x : c - origin.x - pic0_at.x;
                    literals.push_back(row[i] & kWhite);
                }
            }
            runs.push_back(r);
        }
        rows[size_t(y) + 1] = uint32_t(runs.size());
    }
    // The part shrinks to the rows and columns that hold the piece.
    int top = 0, bottom = h, left = w, right = 0;
    while (top < h && rows[size_t(top) + 1] == rows[size_t(top)]) ++top;
    while (bottom > top && rows[size_t(bottom)] == rows[size_t(bottom) - 1]) --bottom;
    for (const SharedRun& r : runs) {
        const int l = mirrored_ ? frame0_w_ - (r.px1 - origin.x) - pic0_at.x : r.px0 - origin.x - pic0_at.x;
        left = std::min(left, l);
        right = std::max(right, l + (r.px1 - r.px0));
    }
    if (top >= bottom) top = 0, bottom = 1, left = 0, right = 1;
    rows.erase(rows.begin() + bottom + 1, rows.end());
    rows.erase(rows.begin(), rows.begin() + top);
    pic0_at = Point{pic0_at.x + left, pic0_at.y + top};
    part_w_ = right - left;
    part_h_ = bottom - top;
    runs_ = std::move(runs);
    row_runs_ = std::move(rows);
    literals_ = std::move(literals);
    shared_ = &picture;
    origin_ = origin;
    pic0.reset();
}

uint32_t Piece::shared_pixel(int x, int y) const {
    if (y < 0 || y >= part_h_ || x < 0 || x >= part_w_) return kWhite;
    const int c = origin_.x + (mirrored_ ? frame0_w_ - 1 - (pic0_at.x + x) : pic0_at.x + x);
    for (uint32_t i = row_runs_[size_t(y)]; i < row_runs_[size_t(y) + 1]; ++i) {
        const SharedRun& r = runs_[i];
        if (c < r.px0 || c >= r.px1) continue;
        return r.literal == kFromPicture ? shared_->row(r.py)[c] & kWhite : literals_[r.literal + uint32_t(c - r.px0)];
    }
    return kWhite;
}

std::unique_ptr<BitMap> Piece::unshared_pic0() const {
    auto part = BitMap::unfilled(0, part_w_, part_h_, kMod, __LINE__);
    for (int y = 0; y < part_h_; ++y) {
        uint32_t* out = part->row(y);
        std::fill_n(out, part_w_, kWhite);
        for (uint32_t i = row_runs_[size_t(y)]; i < row_runs_[size_t(y) + 1]; ++i) {
            const SharedRun& r = runs_[i];
            const uint32_t* from = r.literal == kFromPicture ? shared_->row(r.py) + r.px0 : literals_.data() + r.literal;
            const int n = r.px1 - r.px0;
            if (!mirrored_) {
                std::copy_n(from, n, out + (r.px0 - origin_.x - pic0_at.x));
            } else {
                // Picture column c lies at part column frame_w - 1 - (c - origin) - at.
                uint32_t* first = out + (frame0_w_ - 1 - (r.px0 - origin_.x) - pic0_at.x);
                for (int k = 0; k < n; ++k) *(first - k) = from[k];
            }
        }
    }
    return part;
}

uint32_t Piece::rot_pixel(int x, int y) const { return frame_pixel(rot.get(), rot_at, width, height, x, y); }
uint32_t Piece::pic0_pixel(int x, int y) const {
    if (pic0 || !shared_) return frame_pixel(pic0.get(), pic0_at, frame0_w_, frame0_h_, x, y);
    if (x < 0 || y < 0 || x >= frame0_w_ || y >= frame0_h_) return ~uint32_t(0);
    return shared_pixel(x - pic0_at.x, y - pic0_at.y);
}
std::unique_ptr<BitMap> Piece::whole_rot() const { return whole_frame(rot.get(), rot_at, width, height); }
std::unique_ptr<BitMap> Piece::whole_pic0() const {
    if (pic0 || !shared_) return whole_frame(pic0.get(), pic0_at, frame0_w_, frame0_h_);
    const auto part = unshared_pic0();
    return whole_frame(part.get(), pic0_at, frame0_w_, frame0_h_);
}

namespace {

// The picture of a w0 x h0 frame of which `part` holds the rectangle at `at`, read at (x, y):
// white in the rest of the frame. (x, y) always lies inside the frame.
struct FrameSource {
    const BitMap& part;
    Point at;
    uint32_t at_xy(long long x, long long y) const {
        const long long px = x - at.x, py = y - at.y;
        return px >= 0 && py >= 0 && px < part.width() && py < part.height() ? part.row(int(py))[px] : kWhite;
    }
};

// The turn of turn_free where every offset times the sine or cosine is exact (see there), for
// destination rows whose columns [first, last] can reach the stored part; into rows of dst
// whose other columns are white already. The source pixel of a destination pixel lies in the
// part at column round(u) + ox and row round(v) + oy; inside the frame and the part it is the
// part's pixel, else white. The destination is made in tiles, so that the source rows a tile
// reads stay in the cache.
//
// u and v are counted in units of 2^-31: the sine and cosine (single precision, neither below
// 2^-8) are whole numbers of such units, so u and v are exact integers there, stepped along a
// row by adding the cosine and sine, and rounded half away from zero by a shift; no more than
// 52 bits are ever needed.
void turn_exact(const FrameSource& src, int w0, int h0, BitMap& dst, const Rect& k, int nw, int nh, float cf, float sf,
                const std::vector<int>& firsts, const std::vector<int>& lasts) {
    constexpr int kShift = 31;
    const int64_t ci = int64_t(double(cf) * 0x1p31), si = int64_t(double(sf) * 0x1p31);
    // round(x / 2^31), halves away from zero: floor((x + 2^30) / 2^31) for x >= 0, and
    // floor((x + 2^30 - 1) / 2^31) for x < 0, which is -floor((-x + 2^30) / 2^31).
    auto round_units = [](int64_t x) { return (x + (int64_t(1) << (kShift - 1)) + (x >> 63)) >> kShift; };
    const int r0 = -(nw / 2) + k.left;
    const int64_t ox = w0 / 2 - src.at.x, oy = h0 - 1 - h0 / 2 - src.at.y;
    const int64_t x_lo = std::max(0, -src.at.x), x_hi = std::min(src.part.width(), w0 - src.at.x);
    const int64_t y_lo = std::max(0, -src.at.y), y_hi = std::min(src.part.height(), h0 - src.at.y);
    const uint64_t x_span = uint64_t(std::max<int64_t>(x_hi - x_lo, 0)), y_span = uint64_t(std::max<int64_t>(y_hi - y_lo, 0));
    const uint32_t* const part = src.part.row(0);
    const ptrdiff_t stride = src.part.stride();
    constexpr int kTileRows = 16, kTileCols = 32;
    for (int y0 = 0; y0 < k.height(); y0 += kTileRows) {
        const int y1 = std::min(y0 + kTileRows, k.height());
        int lo = INT_MAX, hi = INT_MIN;
        for (int y = y0; y < y1; ++y)
            if (firsts[size_t(y)] <= lasts[size_t(y)]) lo = std::min(lo, firsts[size_t(y)]), hi = std::max(hi, lasts[size_t(y)]);
        for (int c0 = lo; c0 <= hi; c0 += kTileCols) {
            const int c1 = std::min(c0 + kTileCols - 1, hi);
            for (int y = y0; y < y1; ++y) {
                const int a0 = std::max(c0, firsts[size_t(y)]), b0 = std::min(c1, lasts[size_t(y)]);
                if (a0 > b0) continue;
                const int64_t t = nh / 2 - (nh - 1 - (y + k.top));  // row offset from the middle, upwards
                int64_t u = int64_t(r0 + a0) * ci - t * si;
                int64_t v = int64_t(r0 + a0) * si + t * ci;
                uint32_t* out = dst.row(y);
                for (int i = a0; i <= b0; ++i, u += ci, v += si) {
                    const int64_t px = round_units(u) + ox, py = round_units(v) + oy;
                    const bool inside = uint64_t(px - x_lo) < x_span && uint64_t(py - y_lo) < y_span;
                    out[i] = inside ? part[py * stride + px] : kWhite;
                }
            }
        }
    }
}

// Nearest-neighbour turn by angle a of the w0 x h0 source frame into the nw x nh frame, of which
// only rectangle k is made, into dst (k's size): each destination pixel looks up the source
// pixel it came from, white where there is none. Offsets are taken from the middle with rows
// counted upwards, as in a bottom-up picture.
void turn_free(const FrameSource& src, int w0, int h0, BitMap& dst, const Rect& k, int nw, int nh, double a) {
    const float cf = static_cast<float>(std::cos(a));
    const float sf = static_cast<float>(std::sin(a));
    const int r0 = -(nw / 2) + k.left;
    auto row_offset = [&](int y) { return nh / 2 - (nh - 1 - y); };  // from the middle, upwards
    // Every product of an integer offset and a single-precision sine or cosine is exact, and so
    // is their sum as long as the offsets stay small and neither factor is below 2^-8 (angles
    // drawn this way are at least half a degree from a quarter turn): no value then needs more
    // than 21 + 8 + 23 bits. The sums then equal the exact values, step by step along a row, and
    // round exactly as the exact values would. Larger pictures take the wide arithmetic.
    if (!(nw < (1 << 20) && nh < (1 << 20) && std::fabs(cf) >= 0x1p-8f && std::fabs(sf) >= 0x1p-8f)) {
        auto look = [&](long long sc, long long sr) {
            return (sc >= 0 && sc < w0 && sr >= 0 && sr < h0) ? src.at_xy(sc, h0 - 1 - sr) : kWhite;
        };
        for (int y = k.top; y < k.bottom; ++y) {
            const int t = row_offset(y);
            uint32_t* out = dst.row(y - k.top);
            for (int i = 0; i < k.width(); ++i) {
                const long double r = r0 + i;
                out[i] = look(std::llroundl(r * cf - static_cast<long double>(t) * sf) + w0 / 2,
                              h0 / 2 - std::llroundl(r * sf + static_cast<long double>(t) * cf));
            }
        }
        return;
    }
    // Only the columns whose source can lie in the stored part are looked up: where round(u)
    // and round(v) stay within its columns and rows (a pixel to spare on each side); the rest of
    // each row is white.
    thread_local std::vector<int> firsts, lasts;
    firsts.assign(size_t(k.height()), 0);
    lasts.assign(size_t(k.height()), -1);
    const double ulo = src.at.x - w0 / 2 - 0.5, uhi = src.at.x + src.part.width() - 1 - w0 / 2 + 0.5;
    const double vbase = h0 - 1 - h0 / 2;
    const double vlo = src.at.y - vbase - 0.5, vhi = src.at.y + src.part.height() - 1 - vbase + 0.5;
    for (int y = k.top; y < k.bottom; ++y) {
        const int t = row_offset(y);
        const double u0 = double(r0) * cf - double(t) * sf, v0 = double(r0) * sf + double(t) * cf;
        double lo = 0, hi = k.width() - 1;
        auto clip = [&](double base, double step, double a_lo, double a_hi) {
            double i0 = (a_lo - base) / step, i1 = (a_hi - base) / step;
            if (i0 > i1) std::swap(i0, i1);
            lo = std::max(lo, std::floor(i0) - 1);
            hi = std::min(hi, std::ceil(i1) + 1);
        };
        clip(u0, cf, ulo, uhi);
        clip(v0, sf, vlo, vhi);
        const int first = lo > hi ? k.width() : int(lo), last = lo > hi ? k.width() - 1 : int(hi);
        uint32_t* out = dst.row(y - k.top);
        std::fill_n(out, first, kWhite);
        std::fill(out + last + 1, out + k.width(), kWhite);
        firsts[size_t(y - k.top)] = first;
        lasts[size_t(y - k.top)] = last;
    }
    turn_exact(src, w0, h0, dst, k, nw, nh, cf, sf, firsts, lasts);
}

// Where rectangle s of a w0 x h0 frame lands in the nw x nh frame turned by whole degrees c:
// exactly for quarter turns; for other angles a box with two pixels to spare around the turned
// corners, cut to the frame.
Rect turned_box(const Rect& s, int w0, int h0, int c, double a, int nw, int nh) {
    switch (c) {
    case 0: return s;
    case 180: return Rect{w0 - s.right, h0 - s.bottom, w0 - s.left, h0 - s.top};
    case 90: return Rect{s.top, w0 - s.right, s.bottom, w0 - s.left};
    case 270: return Rect{h0 - s.bottom, s.left, h0 - s.top, s.right};
    default: break;
    }
    // turn_free reads, for destination column x and row y, the source column w0/2 + u and row
    // h0 - 1 - h0/2 + v, where u = r c - t s and v = r s + t c for r = x - nw/2 and
    // t = y - (nh - 1 - nh/2); the inverse turn takes (u, v) back to (r, t).
    const double cf = std::cos(a), sf = std::sin(a);
    double minx = 1e18, maxx = -1e18, miny = 1e18, maxy = -1e18;
    for (int corner = 0; corner < 4; ++corner) {
        const double u = ((corner & 1) ? s.right : s.left) - w0 / 2;
        const double v = ((corner & 2) ? s.bottom : s.top) - (h0 - 1 - h0 / 2);
        const double x = u * cf + v * sf + nw / 2;
        const double y = -u * sf + v * cf + (nh - 1 - nh / 2);
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
    }
    auto clampi = [](double v, int lo, int hi) { return int(std::clamp(v, double(lo), double(hi))); };
    return Rect{clampi(std::floor(minx) - 2, 0, nw), clampi(std::floor(miny) - 2, 0, nh),
                clampi(std::ceil(maxx) + 3, 0, nw), clampi(std::ceil(maxy) + 3, 0, nh)};
}

// Copies every pixel (x, y) of p to *to(x, y), in tiles of 16 x 16 so that both the rows read
// and the columns written stay in the cache.
template <class To>
void transpose(const BitMap& p, To&& to) {
    constexpr int kTile = 16;
    const int pw = p.width(), ph = p.height();
    for (int ty = 0; ty < ph; ty += kTile)
        for (int tx = 0; tx < pw; tx += kTile) {
            const int ey = std::min(ty + kTile, ph), ex = std::min(tx + kTile, pw);
            for (int y = ty; y < ey; ++y) {
                const uint32_t* in = p.row(y);
                for (int x = tx; x < ex; ++x) *to(x, y) = in[x];
            }
        }
}

}  // namespace

namespace {

// The size of the frame a w0 x h0 frame turned by angle a (whole degrees c) is drawn in.
Point turned_size(int w0, int h0, int c, double a) {
    if (c == 0 || c == 180) return Point{w0, h0};
    if (c == 90 || c == 270) return Point{h0, w0};
    const int hx = (w0 + 1) / 2, hy = (h0 + 1) / 2;
    const Point corners[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    int minx = INT_MAX, maxx = INT_MIN, miny = INT_MAX, maxy = INT_MIN;
    for (const Point& k : corners) {
        const Point q = rot_point(k, a);
        minx = std::min(minx, q.x);
        maxx = std::max(maxx, q.x);
        miny = std::min(miny, q.y);
        maxy = std::max(maxy, q.y);
    }
    return Point{maxx - minx, maxy - miny};
}

}  // namespace

void Piece::place(double a) {
    if (!has_pic0()) return;
    const Point n = turned_size(frame0_w_, frame0_h_, whole_degrees(a), a);
    width = n.x;
    height = n.y;
    set_rect();
}

void Piece::render(double a, bool bevel) {
    if (!has_pic0()) return;
    std::unique_ptr<BitMap> unshared;
    if (!pic0) unshared = unshared_pic0();
    const BitMap& p = pic0 ? *pic0 : *unshared;
    // The frame pic0 was given with decides the index mappings, so they stay inside it whatever
    // width0 and height0 say.
    const int w0 = frame0_w_, h0 = frame0_h_;
    const int c = whole_degrees(a);

    const Point n = turned_size(w0, h0, c, a);
    const int nw = n.x, nh = n.y;
    width = nw;
    height = nh;

    // The part of the new frame that can hold the piece, with a pixel to spare for the bevel.
    const Rect s{pic0_at.x, pic0_at.y, pic0_at.x + p.width(), pic0_at.y + p.height()};
    const Rect turned = turned_box(s, w0, h0, c, a, nw, nh);
    Rect k = turned;
    if (bevel) {
        k = Rect{std::max(k.left - 1, 0), std::max(k.top - 1, 0), std::min(k.right + 1, nw), std::min(k.bottom + 1, nh)};
        // The bevel samples the background at (1, nh - 2) and wraps at the first and last column
        // of the frame; where the part reaches those, it is made as wide as the frame, or the
        // whole frame, so that the bevel comes out as on the whole frame.
        if (k.left == 0 || k.right == nw) k.left = 0, k.right = nw;
        if (k.left <= 1 && 1 < k.right && k.top <= nh - 2 && nh - 2 < k.bottom) k = Rect{0, 0, nw, nh};
    }
    if (k.width() <= 0 || k.height() <= 0) k = Rect{0, 0, std::min(nw, 1), std::min(nh, 1)};
    if (!rot || rot->width() != k.width() || rot->height() != k.height())
        rot = BitMap::unfilled(0, k.width(), k.height(), kMod, __LINE__);
    rot_at = Point{k.left, k.top};

    BitMap& d = *rot;
    const int pw = p.width(), ph = p.height();
    if (c == 0 || c == 90 || c == 180 || c == 270) {
        // The turned part lies inside k, which may be larger: the rest is white.
        const Rect& t = turned;
        const int ox = t.left - k.left, oy = t.top - k.top;
        if (t != k)
            for (int y = 0; y < k.height(); ++y) {
                uint32_t* row = d.row(y);
                if (y < oy || y >= oy + t.height()) {
                    std::fill_n(row, k.width(), kWhite);
                } else {
                    std::fill_n(row, ox, kWhite);
                    std::fill(row + ox + t.width(), row + k.width(), kWhite);
                }
            }
        if (c == 0) {
            for (int y = 0; y < ph; ++y) std::copy_n(p.row(y), pw, d.row(oy + y) + ox);
        } else if (c == 180) {
            // A half turn: (x, y) goes to (w0 - 1 - x, h0 - 1 - y).
            for (int y = 0; y < ph; ++y) std::reverse_copy(p.row(y), p.row(y) + pw, d.row(oy + ph - 1 - y) + ox);
        } else if (c == 90) {
            // A quarter turn counter-clockwise: (x, y) goes to (y, w0 - 1 - x).
            transpose(p, [&](int x, int y) { return d.row(oy + pw - 1 - x) + ox + y; });
        } else {
            // A quarter turn clockwise: (x, y) goes to (h0 - 1 - y, x).
            transpose(p, [&](int x, int y) { return d.row(oy + x) + ox + ph - 1 - y; });
        }
    } else {
        turn_free(FrameSource{p, pic0_at}, w0, h0, d, k, nw, nh, a);
    }
    set_rect();
    if (bevel) draw_bevel();
}

namespace {

// Columns 1 to w - 2 of a bevelled row (see Piece::draw_bevel), keeping what they were in
// `was`: every neighbour is read and the result chosen without branches, so that the compiler
// makes it several pixels at a time.
void bevel_middle(uint32_t* __restrict row, uint32_t* __restrict was, const uint32_t* __restrict up,
                  const uint32_t* __restrict down, int w, uint32_t g) {
    for (int x = 1; x < w - 1; ++x) {
        const uint32_t c = row[x];
        was[x] = c;
        uint32_t out = (down[x + 1] & 0xFFFFFFu) != g ? kLightEdge : c;
        out = (up[x - 1] & 0xFFFFFFu) != g ? kDarkEdge : out;
        row[x] = (c & 0xFFFFFFu) == g ? out : c;
    }
}

}  // namespace

void Piece::draw_bevel() {
    if (!rot) glapi_error(kMod, __LINE__, "Piece::kage pointer of rot is NULL", 0);
    const int w = rot->width(), h = rot->height();
    // The background colour is read at column 1 of the second row from the bottom of the frame
    // (white when that lies in the left-out margin); a picture too small for that has no rows
    // to bevel anyway.
    if (w < 2 || h < 3) return;
    const uint32_t g = rot_pixel(1, height - 2) & 0xFFFFFFu;
    // Every pixel of the piece from the second row to the last but one lights the background
    // pixel up and left of it and darkens the one down and right of it, judged on the picture
    // as it was before any edge was drawn. The neighbour up and left of the first column is the
    // last pixel of the same row, the one down and right of the last column the first pixel of
    // the same row. Where both edges fall on one pixel, the dark one stays (the rows were once
    // taken from the bottom up, each dark edge drawn after every light one on its pixel).
    //
    // So each background pixel is decided by its own row as it was and its diagonal neighbours
    // in the rows above and below as they were: rows are made top down, the row above kept as it
    // was before its edges were drawn; rows whose neighbours do not count read a row of
    // background instead.
    thread_local std::vector<uint32_t> keep;
    keep.resize(size_t(w) * 3);
    uint32_t* above = keep.data();            // row y - 1 as it was
    uint32_t* here = keep.data() + w;         // row y as it was
    uint32_t* none = keep.data() + 2 * w;     // background: no edge from there
    std::fill_n(none, w, g);
    auto is_piece = [g](uint32_t c) { return (c & 0xFFFFFFu) != g; };
    for (int y = 0; y < h; ++y) {
        uint32_t* row = rot->row(y);
        here[0] = row[0];
        here[w - 1] = row[w - 1];
        // Darkened from row y - 1, lit from row y + 1, and wrapping within row y, where those
        // rows lie from the second to the last but one.
        const uint32_t* up = y >= 2 ? above : none;
        const uint32_t* down = y + 1 <= h - 2 ? rot->row(y + 1) : none;
        const bool wraps = y >= 1 && y <= h - 2;
        bevel_middle(row, here, up, down, w, g);
        if ((here[0] & 0xFFFFFFu) == g) {
            if (wraps && is_piece(here[w - 1])) row[0] = kDarkEdge;
            else if (is_piece(down[1])) row[0] = kLightEdge;
        }
        if ((here[w - 1] & 0xFFFFFFu) == g) {
            if (is_piece(up[w - 2])) row[w - 1] = kDarkEdge;
            else if (wraps && is_piece(here[0])) row[w - 1] = kLightEdge;
        }
        std::swap(above, here);
    }
}

void Piece::flip(bool bevel) {
    ang = 2.0 * static_cast<double>(kPi) - ang;
    rev_flg = rev_flg == 1 ? 0 : 1;
    mirror();
    render(ang, bevel);
}

Rect Piece::move(Point d) {
    const int64_t dx = int64_t(d.x) - cur.x, dy = int64_t(d.y) - cur.y;
    R.left = add32(R.left, dx);
    R.right = add32(R.right, dx);
    R.top = add32(R.top, dy);
    R.bottom = add32(R.bottom, dy);
    cen.x = add32(cen.x, dx);
    cen.y = add32(cen.y, dy);
    cur = d;
    return R;
}

namespace {
// Direction of a vector in a frame with y up, in [0, 2 pi); 0 for the null vector.
long double direction(long double x, long double y) {
    const long double len = std::sqrt(x * x + y * y);
    const long double th = len == 0 ? 0.0L : std::asin(std::clamp(y / len, -1.0L, 1.0L));
    if (x < 0) return kPi - th;
    if (y < 0) return th + 2 * kPi;
    return th;
}
}  // namespace

Rect Piece::drag_turn(Point d, bool bevel) {
    const Point z = cen;
    // Grab and pointer vectors relative to the centre, y axis up.
    const Point g{clamp32(int64_t(cur.x) - z.x), clamp32(int64_t(z.y) - cur.y)};
    const Point p{clamp32(int64_t(d.x) - z.x), clamp32(int64_t(z.y) - d.y)};
    long double delta = direction(p.x, p.y) - direction(g.x, g.y);
    if (delta > kPi)
        delta -= 2 * kPi;
    else if (delta < -kPi)
        delta += 2 * kPi;
    const double turn = static_cast<double>(delta);
    ang += turn;
    const Point q = rot_point(g, turn);
    const int64_t sx = int64_t(p.x) - q.x, sy = int64_t(p.y) - q.y;
    render(ang, bevel);
    // The turned grab point moves under the pointer.
    R.left = add32(R.left, sx);
    R.right = add32(R.right, sx);
    R.top = add32(R.top, -sy);
    R.bottom = add32(R.bottom, -sy);
    cen.x = add32(cen.x, sx);
    cen.y = add32(cen.y, -sy);
    cur = d;
    return R;
}

int Piece::hit(Point d, const BitMap* slot_image) const {
    if (!slot_image && !rot) return 0;
    if (!(R.left < d.x && d.x < R.right && R.top < d.y && d.y < R.bottom)) return 0;
    const int x = int(int64_t(d.x) - R.left), y = int(int64_t(d.y) - R.top);
    // Outside the image get_pixel answers CLR_INVALID, whose colour bits read as white.
    const uint32_t px = slot_image ? slot_image->get_pixel(x, y) : rot_pixel(x, y);
    return (px & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
}
