// Piece: rendering at any angle, bevel, mirroring, flipping, moving, turning and hit testing.
#include "construction/piece.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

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

void Piece::set_pic(const BitMap& src, int w, int h) {
    width0 = w;
    height0 = h;
    pic0 = std::make_unique<BitMap>(0, w, h, kMod, __LINE__);
    pic0->bit_blt(0, 0, w, h, src, 0, 0, SRCCOPY, kMod, __LINE__);
    if (rev_flg == 1) mirror();
}

void Piece::mirror() {
    if (!pic0) return;
    const int w = pic0->width(), h = pic0->height();
    for (int y = 0; y < h; ++y) std::reverse(pic0->row(y), pic0->row(y) + w);
}

namespace {

// Rounds half away from zero. Only for values that are exact, and whose magnitude plus one half
// is exact too, so that truncating |x| + 1/2 is the rounding.
inline long long round_exact(double x) {
    return x < 0 ? -static_cast<long long>(0.5 - x) : static_cast<long long>(x + 0.5);
}

// Nearest-neighbour turn of src (w0 x h0, top-down) by angle a into dst (nw x nh, top-down):
// each destination pixel looks up the source pixel it came from, white where there is none.
// Offsets are taken from the middle with rows counted upwards, as in a bottom-up picture.
void turn_free(const BitMap& src, BitMap& dst, double a) {
    const int w0 = src.width(), h0 = src.height(), nw = dst.width(), nh = dst.height();
    const float cf = static_cast<float>(std::cos(a));
    const float sf = static_cast<float>(std::sin(a));
    // Every product of an integer offset and a single-precision sine or cosine is exact, and so
    // is their sum as long as the offsets stay small and neither factor is below 2^-8 (angles
    // drawn this way are at least half a degree from a quarter turn): no value then needs more
    // than 21 + 8 + 23 bits. The sums then equal the exact values, step by step along a row, and
    // round exactly as the exact values would. Larger pictures take the wide arithmetic.
    const bool narrow = nw < (1 << 20) && nh < (1 << 20) && std::fabs(cf) >= 0x1p-8f && std::fabs(sf) >= 0x1p-8f;
    for (int j = 0; j < nh; ++j) {
        const int t = nh / 2 - j;  // row offset from the middle, upwards
        uint32_t* out = dst.row(nh - 1 - j);
        const int r0 = -(nw / 2);
        if (narrow) {
            double u = double(r0) * cf - double(t) * sf;
            double v = double(r0) * sf + double(t) * cf;
            for (int i = 0; i < nw; ++i, u += cf, v += sf) {
                const long long sc = round_exact(u) + w0 / 2;
                const long long sr = h0 / 2 - round_exact(v);
                out[i] = (sc >= 0 && sc < w0 && sr >= 0 && sr < h0) ? src.row(h0 - 1 - int(sr))[sc] : kWhite;
            }
        } else {
            for (int i = 0; i < nw; ++i) {
                const long double r = r0 + i;
                const long long sc = std::llroundl(r * cf - static_cast<long double>(t) * sf) + w0 / 2;
                const long long sr = h0 / 2 - std::llroundl(r * sf + static_cast<long double>(t) * cf);
                out[i] = (sc >= 0 && sc < w0 && sr >= 0 && sr < h0) ? src.row(h0 - 1 - int(sr))[sc] : kWhite;
            }
        }
    }
}

}  // namespace

void Piece::render(double a, bool bevel) {
    if (!pic0) return;
    // The picture's own size decides the index mappings, so they stay inside it whatever
    // width0 and height0 say.
    const int w0 = pic0->width(), h0 = pic0->height();
    const int c = whole_degrees(a);

    int nw, nh;
    if (c == 0 || c == 180) {
        nw = w0;
        nh = h0;
    } else if (c == 90 || c == 270) {
        nw = h0;
        nh = w0;
    } else {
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
        nw = maxx - minx;
        nh = maxy - miny;
    }
    if (!rot || rot->width() != nw || rot->height() != nh)
        rot = std::make_unique<BitMap>(0, nw, nh, kMod, __LINE__);
    width = nw;
    height = nh;

    const BitMap& s = *pic0;
    BitMap& d = *rot;
    if (c == 0) {
        d.bit_blt(0, 0, w0, h0, s, 0, 0, SRCCOPY, kMod, __LINE__);
    } else if (c == 180) {
        // A half turn: (x, y) goes to (w0 - 1 - x, h0 - 1 - y).
        for (int y = 0; y < h0; ++y) std::reverse_copy(s.row(y), s.row(y) + w0, d.row(h0 - 1 - y));
    } else if (c == 90) {
        // A quarter turn counter-clockwise: (x, y) goes to (y, w0 - 1 - x).
        for (int y = 0; y < h0; ++y) {
            const uint32_t* in = s.row(y);
            for (int x = 0; x < w0; ++x) d.row(w0 - 1 - x)[y] = in[x];
        }
    } else if (c == 270) {
        // A quarter turn clockwise: (x, y) goes to (h0 - 1 - y, x).
        for (int y = 0; y < h0; ++y) {
            const uint32_t* in = s.row(y);
            for (int x = 0; x < w0; ++x) d.row(x)[h0 - 1 - y] = in[x];
        }
    } else {
        turn_free(s, d, a);
    }
    set_rect();
    if (bevel) kage();
}

void Piece::kage() {
    if (!rot) glapi_error(kMod, __LINE__, "Piece::kage pointer of rot is NULL", 0);
    const int w = rot->width(), h = rot->height();
    // The background colour is read at column 1 of the second row from the bottom; a picture
    // too small for that has no rows to bevel anyway.
    if (w < 2 || h < 3) return;
    // The test reads the picture as it was before any edge was drawn.
    thread_local std::vector<uint32_t> before;
    before.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) std::copy_n(rot->row(y), w, before.data() + size_t(y) * w);
    auto was = [&](int x, int y) { return before[size_t(y) * w + size_t(x)] & 0xFFFFFFu; };
    const uint32_t g = was(1, h - 2);
    // Rows are taken from the bottom up, from the second row to the last but one, each from
    // left to right; where a light and a dark edge meet, the later one stays. The neighbour up
    // and left of the first column is the last pixel of the same row, the neighbour down and
    // right of the last column the first pixel of the same row.
    for (int y = h - 2; y >= 1; --y) {
        uint32_t* row = rot->row(y);
        for (int x = 0; x < w; ++x) {
            if (was(x, y) == g) continue;
            if (x > 0) {
                if (was(x - 1, y - 1) == g) rot->row(y - 1)[x - 1] = kLightEdge;
            } else if (was(w - 1, y) == g) {
                row[w - 1] = kLightEdge;
            }
            if (x < w - 1) {
                if (was(x + 1, y + 1) == g) rot->row(y + 1)[x + 1] = kDarkEdge;
            } else if (was(0, y) == g) {
                row[0] = kDarkEdge;
            }
        }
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
    const BitMap* img = slot_image ? slot_image : rot.get();
    if (!img) return 0;
    if (!(R.left < d.x && d.x < R.right && R.top < d.y && d.y < R.bottom)) return 0;
    // Outside the image get_pixel answers CLR_INVALID, whose colour bits read as white.
    const COLORREF px = img->get_pixel(int(int64_t(d.x) - R.left), int(int64_t(d.y) - R.top));
    return (px & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
}
