// BitMap drawing: pen and brush, block transfers, stretching, lines and Bezier chains, flood
// fill, rectangles, ellipses and text.
//
// All drawing is clipped to the picture. Lines follow the usual raster rule that the last pixel
// of a line is not drawn, so a chain of lines meets without drawing any joint twice; the outline
// of a piece relies on its cut lines forming an 8-connected ring that a 4-connected fill cannot
// pass. Results are integer-exact, so the same call gives the same pixels on every machine.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/bitmap.h"
#include "graphics/glapi.h"

namespace {

constexpr uint32_t kRgbMask = 0xFFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr int kMaxPenWidth = 4096;

// A colour reference as the pixel word stored in a bitmap of the given bit type: masks hold
// only white (pure white) and black (everything else).
uint32_t store_word(int bit_type, COLORREF c) {
    uint32_t p = colorref_to_pixel(c);
    if (bit_type == 1) p = p == kWhite ? kWhite : 0u;
    return p;
}

// Colour to mask conversion of a pixel word.
inline uint32_t to_mask(uint32_t p) { return (p & kRgbMask) == kWhite ? kWhite : 0u; }

// Sets n words to v; the flood fill and pat_blt write whole spans through it.
inline void fill_words(uint32_t* d, size_t n, uint32_t v) {
#if defined(__SSE2__)
    const __m128i vv = _mm_set1_epi32(int(v));
    for (; n >= 8; n -= 8, d += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), vv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4), vv);
    }
#endif
    for (; n > 0; --n) *d++ = v;
}

bool known_rop(uint32_t rop) {
    return rop == SRCCOPY || rop == NOTSRCCOPY || rop == SRCPAINT || rop == SRCAND;
}

// Applies the raster operation to n pixels: d[i] = rop(d[i], s[i]). With mask_src the source is
// a colour picture going into a mask and is converted first. s and d do not overlap.
void apply_rop(uint32_t* d, const uint32_t* s, int n, uint32_t rop, bool mask_src) {
    if (mask_src) {
        switch (rop) {
        case SRCCOPY: for (int i = 0; i < n; ++i) d[i] = to_mask(s[i]); break;
        case NOTSRCCOPY: for (int i = 0; i < n; ++i) d[i] = to_mask(s[i]) ^ kWhite; break;
        case SRCPAINT: for (int i = 0; i < n; ++i) d[i] |= to_mask(s[i]); break;
        case SRCAND: for (int i = 0; i < n; ++i) d[i] &= to_mask(s[i]); break;
        }
        return;
    }
    switch (rop) {
    case SRCCOPY: std::memcpy(d, s, size_t(n) * 4); break;
    case NOTSRCCOPY: for (int i = 0; i < n; ++i) d[i] = ~s[i] & kRgbMask; break;
    case SRCPAINT: for (int i = 0; i < n; ++i) d[i] |= s[i]; break;
    case SRCAND: for (int i = 0; i < n; ++i) d[i] &= s[i]; break;
    }
}

// Clips the interval [pos, pos + len) to [0, limit); returns the number of elements cut from
// the start in *skip and the remaining length (0 when nothing is left).
int64_t clip_span(int64_t pos, int64_t len, int64_t limit, int64_t* skip) {
    *skip = pos < 0 ? -pos : 0;
    int64_t end = std::min(pos + len, limit);
    int64_t start = pos + *skip;
    return end > start ? end - start : 0;
}

// ---- lines -------------------------------------------------------------------------------

// Calls plot(x, y) for every pixel of the line from (x0, y0) towards (x1, y1), the end pixel
// excluded, that lies inside [lo_x, hi_x) x [lo_y, hi_y).
//
// Pixel k (k = 0 .. n-1, n the longer extent) sits k steps along the major axis and
// q(k) = floor((2 k m + n) / (2 n)) steps along the minor one (m the shorter extent): the
// nearest pixel to the ideal line, ties moving on. The closed form lets a line that reaches far
// outside the picture start and stop at the picture's edge instead of walking every pixel.
template <class Plot>
void raster_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t lo_x, int64_t lo_y,
                 int64_t hi_x, int64_t hi_y, Plot&& plot) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool x_major = adx >= ady;
    const int64_t n = x_major ? adx : ady;  // pixels drawn
    const int64_t m = x_major ? ady : adx;
    if (n == 0) return;
    const int64_t a0 = x_major ? x0 : y0, b0 = x_major ? y0 : x0;
    const int64_t sa = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int64_t sb = (x_major ? dy : dx) < 0 ? -1 : 1;
    const int64_t a_lo = x_major ? lo_x : lo_y, a_hi = x_major ? hi_x : hi_y;
    const int64_t b_lo = x_major ? lo_y : lo_x, b_hi = x_major ? hi_y : hi_x;

    // k range where the major coordinate a0 + sa*k lies in [a_lo, a_hi).
    int64_t k0, k1;  // [k0, k1)
    if (sa > 0) {
        k0 = a_lo - a0;
        k1 = a_hi - a0;
    } else {
        k0 = a0 - a_hi + 1;
        k1 = a0 - a_lo + 1;
    }
    k0 = std::max<int64_t>(k0, 0);
    k1 = std::min<int64_t>(k1, n);
    if (k0 >= k1) return;

    // q(k) is non-decreasing; narrow [k0, k1) to where b0 + sb*q(k) lies in [b_lo, b_hi).
    using I128 = __int128;
    auto q = [&](int64_t k) { return int64_t((I128(2) * k * m + n) / (I128(2) * n)); };
    int64_t q_lo, q_hi;  // allowed q in [q_lo, q_hi]
    if (sb > 0) {
        q_lo = b_lo - b0;
        q_hi = b_hi - 1 - b0;
    } else {
        q_lo = b0 - (b_hi - 1);
        q_hi = b0 - b_lo;
    }
    if (q_hi < 0 || q_lo > m) return;
    auto first_k_with_q_at_least = [&](int64_t target, int64_t lo, int64_t hi) {
        while (lo < hi) {  // smallest k in [lo, hi) with q(k) >= target, else hi
            int64_t mid = lo + (hi - lo) / 2;
            if (q(mid) >= target) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    };
    k0 = first_k_with_q_at_least(q_lo, k0, k1);
    k1 = first_k_with_q_at_least(q_hi + 1, k0, k1);
    if (k0 >= k1) return;

    // Incremental walk: num = 2 k m + n, q = num div 2n, r = num mod 2n.
    const I128 num = I128(2) * k0 * m + n;
    int64_t qk = int64_t(num / (I128(2) * n));
    int64_t r = int64_t(num % (I128(2) * n));
    const int64_t two_n = 2 * n, two_m = 2 * m;
    int64_t a = a0 + sa * k0;
    for (int64_t k = k0; k < k1; ++k) {
        const int64_t b = b0 + sb * qk;
        if (x_major) plot(int(a), int(b));
        else plot(int(b), int(a));
        a += sa;
        r += two_m;
        if (r >= two_n) {
            r -= two_n;
            ++qk;
        }
    }
}

// ---- Bezier flattening ---------------------------------------------------------------------

// Number of straight pieces for one cubic curve. With N uniform pieces the chord polygon stays
// within 0.75 * D / N^2 of the curve, D the larger second difference of the control points;
// N^2 >= 1.5 D keeps that under half a pixel. Integer-only, so identical everywhere.
int64_t bezier_pieces(const Point* p) {
    auto l1 = [](int64_t x, int64_t y) { return (x < 0 ? -x : x) + (y < 0 ? -y : y); };
    const int64_t d1 = l1(int64_t(p[0].x) - 2 * int64_t(p[1].x) + p[2].x,
                          int64_t(p[0].y) - 2 * int64_t(p[1].y) + p[2].y);
    const int64_t d2 = l1(int64_t(p[1].x) - 2 * int64_t(p[2].x) + p[3].x,
                          int64_t(p[1].y) - 2 * int64_t(p[2].y) + p[3].y);
    const int64_t d = std::max(d1, d2);
    // A curve spanning the whole coordinate range would want far more pieces than any picture
    // has pixels across; 1024 keeps the evaluation exact in 64-bit arithmetic.
    constexpr int64_t kMax = 1024;
    if (d >= kMax * kMax) return kMax;
    int64_t n = int64_t(std::sqrt(double(3 * d) / 2.0));
    while (2 * n * n < 3 * d) ++n;
    while (n > 1 && 2 * (n - 1) * (n - 1) >= 3 * d) --n;
    return std::clamp<int64_t>(n, 1, kMax);
}

// Division rounded to the nearest integer, halves away from zero (den > 0).
int64_t div_round(int64_t num, int64_t den) {
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

// Point k of n on the cubic curve p[0..3], in exact integer arithmetic: the Bernstein form
// scaled by n^3 (n <= 1024 and 32-bit coordinates stay below 2^62).
Point bezier_point(const Point* p, int64_t k, int64_t n) {
    const int64_t j = n - k;
    const int64_t w0 = j * j * j, w1 = 3 * j * j * k, w2 = 3 * j * k * k, w3 = k * k * k;
    const int64_t den = n * n * n;
    int64_t x = w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x;
    int64_t y = w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y;
    return Point{int32_t(div_round(x, den)), int32_t(div_round(y, den))};
}

// ---- ellipse ---------------------------------------------------------------------------------

// The pixels of row y inside the ellipse of the box [l, r) x [t, b) (r > l, b > t): pixel
// centres on or inside the ellipse through the box's edge midpoints. Gives [x_first, x_last],
// or false when the row has none.
bool ellipse_span(int64_t l, int64_t t, int64_t r, int64_t b, int64_t y, int64_t* x_first,
                  int64_t* x_last) {
    if (y < t || y >= b) return false;
    using U128 = unsigned __int128;
    // Doubled coordinates relative to the centre: X = 2x + 1 - (l + r), Y = 2y + 1 - (t + b);
    // inside when X^2 H^2 <= W^2 (H^2 - Y^2), W and H the box's width and height.
    const int64_t w = r - l, h = b - t;
    const int64_t yy = 2 * y + 1 - (t + b);
    const uint64_t ay = uint64_t(yy < 0 ? -yy : yy);
    const U128 h2 = U128(uint64_t(h)) * uint64_t(h);
    const U128 rhs = U128(uint64_t(w)) * uint64_t(w) * (h2 - U128(ay) * ay);
    auto inside = [&](uint64_t ax) { return U128(ax) * ax * h2 <= rhs; };
    // Largest |X| of the row's parity (X has the parity of w + 1) that is inside.
    const double est = double(w) * std::sqrt(std::max(0.0, 1.0 - (double(ay) / double(h)) * (double(ay) / double(h))));
    int64_t ax = std::min<int64_t>(int64_t(est) + 2, w + 1);
    if ((ax & 1) != ((w + 1) & 1)) --ax;
    while (ax >= 0 && !inside(uint64_t(ax))) ax -= 2;
    while (ax + 2 <= w - 1 && inside(uint64_t(ax + 2))) ax += 2;
    if (ax < 0) return false;
    // x = (X + l + r - 1) / 2 for X = -ax and X = ax.
    *x_first = (-ax + l + r - 1) / 2;
    *x_last = (ax + l + r - 1) / 2;
    return true;
}

}  // namespace

// ---- pen, brush, pixels ----------------------------------------------------------------------

int BitMap::set_pen(COLORREF colour, int width, const char*, int) {
    pen_colour_ = colour & kRgbMask;
    // A width of 0 or less draws one pixel wide, like a width of 1; widths beyond any picture
    // are capped so the pen's dot stays cheap to compute.
    pen_width_ = std::clamp(width, 1, kMaxPenWidth);
    return 1;
}

int BitMap::set_brush(COLORREF colour, const char*, int) {
    brush_colour_ = colour & kRgbMask;
    brush_hollow_ = false;
    return 1;
}

// Puts the pen's mark centred on (x, y): one pixel for width 1, else a round dot of the pen's
// width, clipped to the picture.
void BitMap::plot_pen(int x, int y) {
    const uint32_t word = store_word(bit_type_, pen_colour_);
    const int w = pen_width_;
    if (w <= 1) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) row(y)[x] = word;
        return;
    }
    // Offsets lo .. lo + w - 1 on both axes; a pixel belongs to the dot when its centre lies
    // within w/2 of the dot's centre (doubled coordinates keep this integer).
    const int64_t lo = -(w / 2), hi = lo + w - 1;
    const int64_t c2 = lo + hi;
    // Only the part of the dot inside the picture is visited.
    const int64_t dy0 = std::max<int64_t>(lo, -int64_t(y));
    const int64_t dy1 = std::min<int64_t>(hi, int64_t(height_) - 1 - y);
    const int64_t dx0 = std::max<int64_t>(lo, -int64_t(x));
    const int64_t dx1 = std::min<int64_t>(hi, int64_t(width_) - 1 - x);
    for (int64_t dy = dy0; dy <= dy1; ++dy) {
        const int64_t ey = 2 * dy - c2;
        uint32_t* r = row(int(y + dy));
        for (int64_t dx = dx0; dx <= dx1; ++dx) {
            const int64_t xx = int64_t(x) + dx;
            const int64_t ex = 2 * dx - c2;
            if (ex * ex + ey * ey <= int64_t(w) * w) r[xx] = word;
        }
    }
}

// ---- block transfers -----------------------------------------------------------------------

int BitMap::pat_blt(int x, int y, int w, int h, COLORREF colour, const char* mod, int line) {
    set_brush(colour, mod, line);
    // A negative extent fills towards smaller coordinates.
    int64_t x0 = x, y0 = y, x1 = int64_t(x) + w, y1 = int64_t(y) + h;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, width_);
    y1 = std::min<int64_t>(y1, height_);
    if (x0 >= x1 || y0 >= y1) return 1;
    const uint32_t word = store_word(bit_type_, brush_colour_);
    for (int64_t yy = y0; yy < y1; ++yy) fill_words(row(int(yy)) + x0, size_t(x1 - x0), word);
    return 1;
}

int BitMap::bit_blt(int x, int y, int w, int h, const BitMap& src, int sx, int sy, uint32_t rop,
                    const char* mod, int line) {
    if (!known_rop(rop)) glapi_error(mod, line, "BitBlt", 0);
    if (w <= 0 || h <= 0) return 1;
    // Clip against the destination and the source alike: what lies outside either is neither
    // read nor written.
    int64_t skip_x, skip_sx, skip_y, skip_sy;
    int64_t cw = clip_span(x, w, width_, &skip_x);
    int64_t cw2 = clip_span(int64_t(sx) + skip_x, cw, src.width_, &skip_sx);
    cw = cw2;
    int64_t dx0 = int64_t(x) + skip_x + skip_sx, sx0 = int64_t(sx) + skip_x + skip_sx;
    int64_t ch = clip_span(y, h, height_, &skip_y);
    int64_t ch2 = clip_span(int64_t(sy) + skip_y, ch, src.height_, &skip_sy);
    ch = ch2;
    int64_t dy0 = int64_t(y) + skip_y + skip_sy, sy0 = int64_t(sy) + skip_y + skip_sy;
    if (cw <= 0 || ch <= 0) return 1;

    const int n = int(cw);
    const bool mask_src = bit_type_ == 1 && src.bit_type_ != 1;
    const bool same = &src == this;
    // Copying within one picture: walk the rows away from the overlap so that no source row is
    // overwritten before it is read; a row onto itself goes through a buffer (or memmove).
    const bool upward = same && dy0 > sy0;
    std::vector<uint32_t> tmp;
    for (int64_t i = 0; i < ch; ++i) {
        const int64_t j = upward ? ch - 1 - i : i;
        uint32_t* d = row(int(dy0 + j)) + dx0;
        const uint32_t* s = src.row(int(sy0 + j)) + sx0;
        if (same && dy0 == sy0) {
            if (rop == SRCCOPY) {
                std::memmove(d, s, size_t(n) * 4);
                continue;
            }
            tmp.assign(s, s + n);
            s = tmp.data();
        }
        apply_rop(d, s, n, rop, mask_src);
    }
    return 1;
}

// Destination offset i (0 .. w-1) takes source column sx + (i * sw) / w, and likewise for rows:
// the integer mapping of a colour-on-colour stretch, which repeats source columns when
// enlarging and keeps the first of each group when reducing. Non-positive extents draw nothing.
int BitMap::stretch_blt(int x, int y, int w, int h, const BitMap& src, int sx, int sy, int sw,
                        int sh, uint32_t rop, const char* mod, int line) {
    if (!known_rop(rop)) glapi_error(mod, line, "StretchBlt", 0);
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return 1;
    if (w == sw && h == sh) return bit_blt(x, y, w, h, src, sx, sy, rop, mod, line);

    // The destination offsets whose pixel lies inside this picture and whose source pixel lies
    // inside the source; both conditions are monotone, so each gives one interval.
    auto range = [](int64_t pos, int64_t len, int64_t limit, int64_t spos, int64_t slen,
                    int64_t slimit, int64_t* first, int64_t* end) {
        int64_t i0 = std::max<int64_t>(0, -pos), i1 = std::min<int64_t>(len, limit - pos);
        auto map = [&](int64_t i) { return spos + (i * slen) / len; };
        // Smallest i with map(i) >= 0 and smallest i with map(i) >= slimit.
        auto first_at_least = [&](int64_t target, int64_t lo, int64_t hi) {
            while (lo < hi) {
                int64_t mid = lo + (hi - lo) / 2;
                if (map(mid) >= target) hi = mid;
                else lo = mid + 1;
            }
            return lo;
        };
        if (i0 >= i1) {
            *first = *end = 0;
            return;
        }
        i0 = first_at_least(0, i0, i1);
        i1 = first_at_least(slimit, i0, i1);
        *first = i0;
        *end = i1;
    };
    int64_t i0, i1, j0, j1;
    range(x, w, width_, sx, sw, src.width_, &i0, &i1);
    range(y, h, height_, sy, sh, src.height_, &j0, &j1);
    if (i0 >= i1 || j0 >= j1) return 1;

    const int n = int(i1 - i0);
    std::vector<int32_t> cols(static_cast<size_t>(n));
    for (int64_t i = i0; i < i1; ++i) cols[size_t(i - i0)] = int32_t(sx + (i * sw) / w);

    // Stretching a picture onto itself reads from a copy of the source rows it needs.
    const bool same = &src == this;
    std::vector<uint32_t> copy;
    int64_t copy_first = 0;
    if (same) {
        const int64_t r0 = sy + (j0 * sh) / h, r1 = sy + ((j1 - 1) * sh) / h;
        copy_first = r0;
        copy.resize(size_t(r1 - r0 + 1) * size_t(src.width_));
        for (int64_t r = r0; r <= r1; ++r)
            std::memcpy(copy.data() + size_t(r - r0) * size_t(src.width_), src.row(int(r)),
                        size_t(src.width_) * 4);
    }
    auto src_row = [&](int64_t r) -> const uint32_t* {
        if (same) return copy.data() + size_t(r - copy_first) * size_t(src.width_);
        return src.row(int(r));
    };

    const bool mask_src = bit_type_ == 1 && src.bit_type_ != 1;
    const bool direct = rop == SRCCOPY && !mask_src;
    std::vector<uint32_t> gathered(direct ? 0 : size_t(n));
    const int32_t* c = cols.data();
    int64_t prev_r = -1;
    uint32_t* prev_d = nullptr;
    for (int64_t j = j0; j < j1; ++j) {
        const int64_t r = sy + (j * sh) / h;
        uint32_t* d = row(int(y + j)) + (x + i0);
        if (direct) {
            // A repeated source row is the destination row just written.
            if (r == prev_r) {
                std::memcpy(d, prev_d, size_t(n) * 4);
            } else {
                const uint32_t* s = src_row(r);
                // A reduction touches a fresh stretch of memory on every row; asking for the
                // next source row early keeps the loads from waiting on it.
                if (j + 1 < j1) {
                    const int64_t next = sy + ((j + 1) * sh) / h;
                    if (next != r) {
                        const uint32_t* ns = src_row(next);
                        for (int32_t k = c[0]; k <= c[n - 1]; k += 16) __builtin_prefetch(ns + k);
                    }
                }
                for (int i = 0; i < n; ++i) d[i] = s[c[i]];
            }
            prev_r = r;
            prev_d = d;
            continue;
        }
        const uint32_t* s = src_row(r);
        for (int i = 0; i < n; ++i) gathered[size_t(i)] = s[c[i]];
        apply_rop(d, gathered.data(), n, rop, mask_src);
    }
    return 1;
}

// ---- lines and curves ------------------------------------------------------------------------

int BitMap::polyline(const Point* pts, int n, const char*, int) {
    if (!pts || n < 2) return 1;
    // A wide pen's dot reaches w/2 beyond the line, so the walk is clipped to a margin.
    const int64_t m = pen_width_;
    for (int i = 0; i + 1 < n; ++i)
        raster_line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, -m, -m, width_ + m,
                    height_ + m, [&](int px, int py) { plot_pen(px, py); });
    return 1;
}

int BitMap::poly_bezier(const Point* pts, int n, const char* mod, int line) {
    // A Bezier chain has 3k + 1 points; anything else is a caller's fault, as in the drawing
    // call the chain is handed to.
    if (!pts || n < 1 || (n - 1) % 3 != 0) glapi_error(mod, line, "PolyBezier", 0);
    const int64_t m = pen_width_;
    for (int c = 0; c + 3 < n; c += 3) {
        const Point* p = pts + c;
        const int64_t pieces = bezier_pieces(p);
        Point a = p[0];
        for (int64_t k = 1; k <= pieces; ++k) {
            const Point b = k == pieces ? p[3] : bezier_point(p, k, pieces);
            // Each piece stops one pixel short; the next one starts on that pixel, so the
            // chain is drawn without gaps and without its very last pixel.
            raster_line(a.x, a.y, b.x, b.y, -m, -m, width_ + m, height_ + m,
                        [&](int px, int py) { plot_pen(px, py); });
            a = b;
        }
    }
    return 1;
}

int BitMap::frame_rect(int x1, int y1, int x2, int y2, const char* mod, int line) {
    const Point pts[5] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
    return polyline(pts, 5, mod, line);
}

// ---- flood fill ------------------------------------------------------------------------------

namespace {

// Scanline seed fill over a picture of w x h rows. The region is given by a scanner with
//   run_end(y, x, limit):  the first x' in [x, limit) that is not to be filled, else limit;
//   run_start(y, x):       the smallest x' <= x such that [x', x] is all to be filled (x is);
//   next_in(y, x, limit):  the first x' in [x, limit) that is to be filled, else limit;
//   fill(y, x0, x1):       fills [x0, x1] of row y, after which those pixels no longer count;
//   fill_run(y, x, limit): fills from x up to run_end(y, x, limit) and returns that end.
// Segments waiting to be examined live on an explicit stack, so the size or shape of the
// region never reaches the call stack; every row is scanned and written in whole spans.
template <class Scanner>
void seed_fill(int w, int h, int x, int y, Scanner& sc) {
    struct Seg {
        int x1, x2, y, dy;  // row y is to be examined under the span [x1, x2] of row y - dy
    };
    std::vector<Seg> stack;
    auto push = [&](int x1, int x2, int yy, int dy) {
        if (yy >= 0 && yy < h && x1 <= x2) stack.push_back({x1, x2, yy, dy});
    };
    push(x, x, y, 1);
    push(x, x, y - 1, -1);
    while (!stack.empty()) {
        const Seg s = stack.back();
        stack.pop_back();
        const int x2 = s.x2, yy = s.y, dy = s.dy;
        int x1 = s.x1;
        int xs = x1;  // start of the current run on this row
        if (sc.run_end(yy, x1, x1 + 1) > x1) {
            // The run reaches left beyond the parent span: whatever lies under that overhang
            // on the parent's row must be looked at too.
            const int left = sc.run_start(yy, x1);
            if (left < x1) {
                sc.fill(yy, left, x1 - 1);
                push(left, x1 - 1, yy - dy, -dy);
            }
            xs = left;
        }
        while (x1 <= x2) {
            x1 = sc.fill_run(yy, x1, w);
            if (x1 > xs) push(xs, x1 - 1, yy + dy, dy);
            if (x1 - 1 > x2) push(x2 + 1, x1 - 1, yy - dy, -dy);
            x1 = x1 + 1 < x2 ? sc.next_in(yy, x1 + 1, x2) : x1 + 1;
            xs = x1;
        }
    }
}

// The pixels to fill are those whose colour equals key (surface fill, want = true) or differs
// from it (border fill, want = false), compared on the low 24 bits. Used when filled pixels stop
// matching by themselves, i.e. the brush colour does not match.
struct ColourScanner {
    BitMap& bm;
    uint32_t key;
    bool want;
    uint32_t brush;

    bool match(uint32_t p) const { return ((p & kRgbMask) == key) == want; }

    // First index in [x, limit) of row y whose match() differs from m, else limit.
    int find(int y, int x, int limit, bool m) const {
        const uint32_t* r = bm.row(y);
        const bool eq_wanted = m == want;  // looking for the first pixel where (p == key) != eq_wanted
#if defined(__SSE2__)
        const __m128i mask = _mm_set1_epi32(int(kRgbMask)), k = _mm_set1_epi32(int(key));
        // Bits set where p == key; the run goes on while every bit equals eq_wanted.
        const int go_on = eq_wanted ? 0xFFFF : 0;
        while (x + 8 <= limit) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x + 4));
            int ma = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(a, mask), k));
            int mb = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(b, mask), k));
            if (ma != go_on || mb != go_on) break;
            x += 8;
        }
#endif
        while (x < limit && ((r[x] & kRgbMask) == key) == eq_wanted) ++x;
        return x;
    }
    int run_end(int y, int x, int limit) const { return find(y, x, limit, true); }
    // One pass over the run: each block of pixels is compared and, when all of it is to be
    // filled, written at once while it is still in the cache.
    int fill_run(int y, int x, int limit) const {
        uint32_t* r = bm.row(y);
#if defined(__SSE2__)
        const __m128i mask = _mm_set1_epi32(int(kRgbMask)), k = _mm_set1_epi32(int(key));
        const __m128i b = _mm_set1_epi32(int(brush));
        const int go_on = want ? 0xFFFF : 0;
        while (x + 8 <= limit) {
            __m128i* p = reinterpret_cast<__m128i*>(r + x);
            int ma = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(p), mask), k));
            int mb = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(p + 1), mask), k));
            if (ma != go_on || mb != go_on) break;
            _mm_storeu_si128(p, b);
            _mm_storeu_si128(p + 1, b);
            x += 8;
        }
#endif
        const int e = run_end(y, x, limit);
        fill_words(r + x, size_t(e - x), brush);
        return e;
    }
    int next_in(int y, int x, int limit) const { return find(y, x, limit, false); }
    int run_start(int y, int x) const {
        const uint32_t* r = bm.row(y);
        while (x > 0 && match(r[x - 1])) --x;
        return x;
    }
    void fill(int y, int x0, int x1) const { fill_words(bm.row(y) + x0, size_t(x1 - x0 + 1), brush); }
};

// The same region when filled pixels would still match (a border fill whose brush is not the
// border colour): a map of filled pixels keeps the fill from visiting them again.
struct MarkedScanner {
    ColourScanner colour;
    int w;
    std::vector<uint8_t> done;

    bool inside(int y, int x) const {
        return !done[size_t(y) * size_t(w) + size_t(x)] && colour.match(colour.bm.row(y)[x]);
    }
    int run_end(int y, int x, int limit) const {
        while (x < limit && inside(y, x)) ++x;
        return x;
    }
    int next_in(int y, int x, int limit) const {
        while (x < limit && !inside(y, x)) ++x;
        return x;
    }
    int run_start(int y, int x) const {
        while (x > 0 && inside(y, x - 1)) --x;
        return x;
    }
    int fill_run(int y, int x, int limit) {
        const int e = run_end(y, x, limit);
        if (e > x) fill(y, x, e - 1);
        return e;
    }
    void fill(int y, int x0, int x1) {
        colour.fill(y, x0, x1);
        std::memset(done.data() + size_t(y) * size_t(w) + size_t(x0), 1, size_t(x1 - x0 + 1));
    }
};

}  // namespace

int BitMap::flood_fill(int x, int y, COLORREF colour, int type, const char*, int) {
    // A start point outside the picture, on the border colour (border fill) or off the surface
    // colour (surface fill) fills nothing. The drawing call reports these as failures; here they
    // are a successful no-op, so a caller's off-by-one never ends the game.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 1;
    const uint32_t key = store_word(bit_type_, colour);
    const uint32_t brush = store_word(bit_type_, brush_colour_);
    ColourScanner sc{*this, key, type == FLOODFILLSURFACE, brush};
    if (!sc.match(row(y)[x])) return 1;
    // A surface fill with its own colour changes nothing.
    if (sc.want && brush == key) return 1;
    if (!sc.match(brush)) {
        // Filled pixels no longer match, so the picture itself records what is done.
        seed_fill(width_, height_, x, y, sc);
        return 1;
    }
    MarkedScanner marked{sc, width_, std::vector<uint8_t>(size_t(width_) * size_t(height_), 0)};
    seed_fill(width_, height_, x, y, marked);
    return 1;
}

// ---- shapes and text -------------------------------------------------------------------------

int BitMap::ellipse(int left, int top, int right, int bottom, const char*, int) {
    int64_t l = left, t = top, r = right, b = bottom;
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (r - l < 1 || b - t < 1) return 1;
    const uint32_t pen = store_word(bit_type_, pen_colour_);
    const uint32_t brush = store_word(bit_type_, brush_colour_);
    const int pw = pen_width_;
    const int64_t y0 = std::max<int64_t>(t, 0), y1 = std::min<int64_t>(b, height_);
    for (int64_t y = y0; y < y1; ++y) {
        int64_t xf, xl;
        if (!ellipse_span(l, t, r, b, y, &xf, &xl)) continue;
        // The interior is what stays inside when the shape is shrunk by the pen width along
        // both axes: the pen covers the row's ends and whatever the rows above and below
        // (up to the pen width away) do not cover.
        int64_t inf = xf + pw, inl = xl - pw;
        for (int d = 1; d <= pw && inf <= inl; ++d) {
            for (int64_t yy : {y - d, y + d}) {
                int64_t f2, l2;
                if (!ellipse_span(l, t, r, b, yy, &f2, &l2)) {
                    inf = 1;
                    inl = 0;
                    break;
                }
                inf = std::max(inf, f2);
                inl = std::min(inl, l2);
            }
        }
        uint32_t* row_px = row(int(y));
        auto put = [&](int64_t a, int64_t z, uint32_t word) {
            a = std::max<int64_t>(a, 0);
            z = std::min<int64_t>(z, int64_t(width_) - 1);
            if (a <= z) std::fill(row_px + a, row_px + z + 1, word);
        };
        if (inf <= inl) {
            put(xf, inf - 1, pen);
            if (!brush_hollow_) put(inf, inl, brush);
            put(inl + 1, xl, pen);
        } else {
            put(xf, xl, pen);
        }
    }
    return 1;
}

int BitMap::text_out(int x, int y, const char* text, int len, COLORREF colour, const char*, int) {
    TextRenderer r = current_text_renderer();
    if (!r || !text || len <= 0) return 1;
    r(*this, x, y, std::string_view(text, size_t(len)), colour & kRgbMask);
    return 1;
}
