// Piece: rendering at any angle, bevel, mirroring, flipping, moving, turning and hit testing.
#include "construction/piece.h"

#include <algorithm>
#include <climits>
#include <cmath>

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

// A bottom-up 32-bit copy of src, for pixel work.
std::unique_ptr<BitMap> dib_copy(const BitMap& src, int line) {
    auto dib = std::make_unique<BitMap>(2, src.width(), src.height(), kMod, line);
    dib->bit_blt(0, 0, src.width(), src.height(), src, 0, 0, SRCCOPY, kMod, line);
    return dib;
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
    auto tmp = dib_copy(*pic0, __LINE__);
    uint32_t* bits = tmp->get_bits(kMod, __LINE__);
    for (int y = 0; y < h; ++y) std::reverse(bits + size_t(y) * w, bits + size_t(y) * w + w);
    pic0->bit_blt(0, 0, w, h, *tmp, 0, 0, SRCCOPY, kMod, __LINE__);
}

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

    if (c == 0) {
        rot->bit_blt(0, 0, w0, h0, *pic0, 0, 0, SRCCOPY, kMod, __LINE__);
    } else {
        // Index work happens on bottom-up arrays: a source pixel at (x, y) counted from the top
        // sits at (h0 - 1 - y) * w0 + x.
        auto src = dib_copy(*pic0, __LINE__);
        uint32_t* s = src->get_bits(kMod, __LINE__);
        if (c == 180) {
            std::reverse(s, s + size_t(w0) * size_t(h0));
            rot->bit_blt(0, 0, nw, nh, *src, 0, 0, SRCCOPY, kMod, __LINE__);
        } else {
            BitMap dst(2, nw, nh, kMod, __LINE__);
            uint32_t* d = dst.get_bits(kMod, __LINE__);
            if (c == 90) {
                // (x, y) goes to (y, w0 - 1 - x): a quarter turn counter-clockwise.
                for (int y = 0; y < h0; ++y)
                    for (int x = 0; x < w0; ++x)
                        d[size_t(x) * h0 + y] = s[size_t(h0 - 1 - y) * w0 + x];
            } else if (c == 270) {
                // (x, y) goes to (h0 - 1 - y, x): a quarter turn clockwise.
                for (int y = 0; y < h0; ++y)
                    for (int x = 0; x < w0; ++x)
                        d[size_t(w0 - 1 - x) * h0 + (h0 - 1 - y)] = s[size_t(h0 - 1 - y) * w0 + x];
            } else {
                // Nearest neighbour: each destination pixel looks up the source pixel it came
                // from. Rows count from the bottom.
                const float cf = static_cast<float>(std::cos(a));
                const float sf = static_cast<float>(std::sin(a));
                for (int j = 0; j < nh; ++j) {
                    const long double t = nh / 2 - j;
                    uint32_t* out = d + size_t(j) * nw;
                    for (int i = 0; i < nw; ++i) {
                        const long double r = i - nw / 2;
                        const long long u = std::llroundl(r * cf - t * sf);
                        const long long v = std::llroundl(r * sf + t * cf);
                        const long long sc = u + w0 / 2;
                        const long long sr = h0 / 2 - v;
                        out[i] = (sc >= 0 && sc < w0 && sr >= 0 && sr < h0) ? s[size_t(sr) * w0 + size_t(sc)]
                                                                         : kWhite;
                    }
                }
            }
            rot->bit_blt(0, 0, nw, nh, dst, 0, 0, SRCCOPY, kMod, __LINE__);
        }
    }
    set_rect();
    if (bevel) kage();
}

void Piece::kage() {
    if (!rot) glapi_error(kMod, __LINE__, "Piece::kage pointer of rot is NULL", 0);
    const int w = rot->width(), h = rot->height();
    // The background colour is read at column 1, row 1; a picture too small for that has no
    // rows to bevel anyway.
    if (w < 2 || h < 3) return;
    auto ra = dib_copy(*rot, __LINE__);
    auto rb = dib_copy(*rot, __LINE__);
    const uint32_t* A = ra->get_bits(kMod, __LINE__);
    uint32_t* B = rb->get_bits(kMod, __LINE__);
    const uint32_t g = A[size_t(w) + 1] & 0xFFFFFFu;
    // Neighbours are taken in the flat pixel array, so at the first and last column the
    // diagonal neighbour is the other end of the same row.
    const size_t first = size_t(w), end = size_t(h - 1) * size_t(w);
    for (size_t p = first; p < end; ++p) {
        if ((A[p] & 0xFFFFFFu) == g) continue;
        const size_t up_left = p + size_t(w) - 1;     // one row up, one column left
        const size_t down_right = p - size_t(w) + 1;  // one row down, one column right
        if ((A[up_left] & 0xFFFFFFu) == g) B[up_left] = kLightEdge;
        if ((A[down_right] & 0xFFFFFFu) == g) B[down_right] = kDarkEdge;
    }
    rot->bit_blt(0, 0, w, h, *rb, 0, 0, SRCCOPY, kMod, __LINE__);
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
