/*
 * Scales a picture by num/den for the board's zoom. scale_picture sizes dst first, then picks a
 * path. Enlarging, and num equal to den, repeats the nearest source pixel. 1/den sums whole blocks
 * with packed channels. Any other reduction builds per-side Tap tables of overlap weights and
 * takes the weighted average of each covered area. Both reducing paths treat pure white as absent
 * when see_through is set.
 */
#include "graphics/scale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kSeeThrough = 0xFFFFFF;
// Stands in for an average that comes out exactly kSeeThrough, so that the pixel stays visible.
constexpr uint32_t kNearWhite = 0xFEFEFE;

// The source pixels that result pixel x covers along one side, with their weights in units of
// 1/num of a source pixel (the overlap of [x * den, (x + 1) * den) with [s * num, (s + 1) * num)).
struct Tap {
    int first = 0;  // first source pixel
    int count = 0;
    // With den at most 16, a result pixel meets at most 17 source pixels; the loop also stops at
    // 17.
    int weight[17] = {};
};

// Example: n=4, num=2, den=3 gives 3 taps. Tap 0 covers [0,3): pixel 0 weighs 2, pixel 1 weighs 1.
// Tap 2 covers [6,9) but only pixel 3 exists, so it weighs 2 and its coverage falls short of den.
std::vector<Tap> taps(int n, int num, int den) {
    std::vector<Tap> out(size_t(scaled_side(n, num, den)));
    for (int x = 0; x < int(out.size()); ++x) {
        const int64_t lo = int64_t(x) * den, hi = lo + den;
        Tap& t = out[size_t(x)];
        t.first = int(lo / num);
        for (int s = t.first; s < n && int64_t(s) * num < hi && t.count < 17; ++s) {
            const int64_t a = std::max<int64_t>(lo, int64_t(s) * num), b = std::min<int64_t>(hi, int64_t(s + 1) * num);
            t.weight[t.count++] = int(b - a);
        }
    }
    return out;
}

void reduce(const BitMap& src, int num, int den, bool see_through, BitMap& dst) {
    const std::vector<Tap> tx = taps(src.width(), num, den), ty = taps(src.height(), num, den);
    for (int y = 0; y < dst.height(); ++y) {
        const Tap& v = ty[size_t(y)];
        uint32_t* out = dst.row(y);
        for (int x = 0; x < dst.width(); ++x) {
            const Tap& h = tx[size_t(x)];
            uint32_t r = 0, g = 0, b = 0, w = 0, covered = 0;
            for (int j = 0; j < v.count; ++j) {
                const uint32_t* in = src.row(v.first + j) + h.first;
                for (int i = 0; i < h.count; ++i) {
                    // Each product is at most num*num, and the products of one pixel add up to at
                    // most den*den. So the sums stay well within 32 bits.
                    const uint32_t k = uint32_t(v.weight[j] * h.weight[i]);
                    covered += k;
                    const uint32_t p = in[i];
                    if (see_through && p == kSeeThrough) continue;
                    r += k * (p >> 16 & 0xFF), g += k * (p >> 8 & 0xFF), b += k * (p & 0xFF), w += k;
                }
            }
            // The pixel is see-through when what is not white covers less than half of the area
            // its taps reach.
            if (w == 0 || (see_through && 2 * w < covered)) {
                out[x] = see_through ? kSeeThrough : 0;
                continue;
            }
            // Adding w/2 before dividing rounds each channel to the nearest value.
            const uint32_t p = (r + w / 2) / w << 16 | (g + w / 2) / w << 8 | (b + w / 2) / w;
            out[x] = see_through && p == kSeeThrough ? kNearWhite : p;
        }
    }
}

// reduce() for 1/den, the common case: whole den x den blocks (fewer at the right and bottom
// edges), summed a source row at a time with red and blue in one word, without branches, so the
// compiler can use vector instructions.
void reduce_blocks(const BitMap& src, int den, bool see_through, BitMap& dst) {
    const int w = dst.width();
    const size_t n_out = size_t(w);
    // Red and blue share rb: at most 16 x 16 = 256 pixels give a blue sum of at most 65280, below
    // 65536, so it never reaches red's bits.
    std::vector<uint32_t> rb(n_out), g(n_out), white(n_out);
    for (int y = 0; y < dst.height(); ++y) {
        std::fill(rb.begin(), rb.end(), 0u), std::fill(g.begin(), g.end(), 0u), std::fill(white.begin(), white.end(), 0u);
        const int y0 = y * den, rows = std::min(den, src.height() - y0);
        for (int j = 0; j < rows; ++j) {
            const uint32_t* in = src.row(y0 + j);
            // The leftover src.width % den columns go into block full, which dst has because its
            // width is rounded up.
            const int full = src.width() / den;
            for (int x = 0; x < full; ++x)
                for (int i = 0; i < den; ++i) {
                    const uint32_t p = in[x * den + i];
                    rb[size_t(x)] += p & 0xFF00FF, g[size_t(x)] += p & 0xFF00, white[size_t(x)] += p == kSeeThrough;
                }
            for (int sx = full * den; sx < src.width(); ++sx) {
                const uint32_t p = in[sx];
                rb[size_t(full)] += p & 0xFF00FF, g[size_t(full)] += p & 0xFF00, white[size_t(full)] += p == kSeeThrough;
            }
        }
        uint32_t* out = dst.row(y);
        for (int x = 0; x < w; ++x) {
            // Example: width 10 and den 4 give 3 blocks; block 2 covers min(4, 10-8) = 2 columns
            // times rows.
            const uint32_t covered = uint32_t(rows * std::min(den, src.width() - x * den));
            uint32_t n = covered, r = rb[size_t(x)] >> 16, b = rb[size_t(x)] & 0xFFFF, gg = g[size_t(x)] >> 8;
            if (see_through) {
                const uint32_t wn = white[size_t(x)];
                if (2 * (covered - wn) < covered) {
                    out[x] = kSeeThrough;
                    continue;
                }
                // Each white pixel added 255 to every channel; removing those leaves the average
                // of the rest. n is not 0 here, because the test above returned when more than
                // half was white.
                n -= wn, r -= 255 * wn, gg -= 255 * wn, b -= 255 * wn;
            }
            const uint32_t p = (r + n / 2) / n << 16 | (gg + n / 2) / n << 8 | (b + n / 2) / n;
            out[x] = see_through && p == kSeeThrough ? kNearWhite : p;
        }
    }
}

void enlarge(const BitMap& src, int num, int den, BitMap& dst) {
    std::vector<int> sx(size_t(dst.width()));
    // Nearest source pixel: with num=3 and den=2, x = 0, 1, 2 reads source 0, 0, 1.
    for (int x = 0; x < dst.width(); ++x) sx[size_t(x)] = int(int64_t(x) * den / num);
    for (int y = 0; y < dst.height(); ++y) {
        const uint32_t* in = src.row(int(int64_t(y) * den / num));
        uint32_t* out = dst.row(y);
        for (int x = 0; x < dst.width(); ++x) out[x] = in[sx[size_t(x)]];
    }
}

}  // namespace

// Rounds up so that a partly covered last pixel is kept: n=10, num=1, den=4 gives 3.
int scaled_side(int n, int num, int den) { return n <= 0 ? 0 : int((int64_t(n) * num + den - 1) / den); }

void scale_picture(const BitMap& src, int num, int den, bool see_through, BitMap& dst) {
    const int w = scaled_side(src.width(), num, den), h = scaled_side(src.height(), num, den);
    PixelVector px;
    px.resize(size_t(w) * size_t(h));
    dst.replace_pixels(w, h, std::move(px));
    // An empty source leaves dst at 0 x 0 with nothing to draw.
    if (w == 0 || h == 0) return;
    // num equal to den also goes here, which copies each pixel one to one.
    if (num >= den) enlarge(src, num, den, dst);
    else if (num == 1) reduce_blocks(src, den, see_through, dst);
    else reduce(src, num, den, see_through, dst);
}
