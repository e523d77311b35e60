// gen_assets: renders the sample pictures (data/) and the desk background tiles (bkimg/) of the
// game folder.
//
//   gen_assets GAME_DIR [NAME]
//   gen_assets --photo WIDTH HEIGHT FILE     (.jpg/.jpeg: a JPEG of quality 90, else a BMP)
//
// The second form draws the mountain lake at any size, for the benchmarks' big photos.
//
// Everything is drawn procedurally from a small hash-based value noise, without random seeds
// from the clock, so every run gives the same files. NAME limits the run to the files whose
// name contains it (handy while tuning one picture).
//
// The pictures are meant to be cut into jigsaw pieces: every region carries local detail and
// colour so that a piece can be placed by what is on it, and no pixel is written pure white or
// pure black (the game treats those as see-through and replaces them before cutting).
#include <algorithm>
#include <cctype>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "graphics/bitmap.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Small vector and colour helpers

struct V3 {
    float r = 0, g = 0, b = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline V3 operator-(V3 a, V3 b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline V3 operator*(V3 a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline V3 operator*(V3 a, V3 b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

// Plain comparisons: std::fmin and std::fmax may become library calls in hot loops.
inline float minf(float a, float b) { return a < b ? a : b; }
inline float maxf(float a, float b) { return a > b ? a : b; }
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float sat(float v) { return clampf(v, 0.0f, 1.0f); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
inline V3 mix(V3 a, V3 b, float t) { return a + (b - a) * t; }
inline float smooth(float e0, float e1, float x) {
    float t = sat((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
inline float fractf(float x) { return x - std::floor(x); }
// 0xRRGGBB written as a colour.
inline V3 hex(uint32_t c) {
    return {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f};
}
constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------------------------------------
// Hash and value noise. All arithmetic on the hash is unsigned, so it wraps without surprises.

inline uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}
inline float hashf(int x, int y, uint32_t seed) {
    return float(hash3(uint32_t(x), uint32_t(y), seed) >> 8) * (1.0f / 16777216.0f);
}

inline float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Value noise in 0..1. With period px, py > 0 the lattice wraps, so a picture of whole periods
// tiles without seams.
float vnoise(float x, float y, uint32_t seed, int px = 0, int py = 0) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = fade(x - fx), ty = fade(y - fy);
    int ix1 = ix + 1, iy1 = iy + 1;
    if (px > 0) {
        ix = ((ix % px) + px) % px;
        ix1 = ((ix1 % px) + px) % px;
    }
    if (py > 0) {
        iy = ((iy % py) + py) % py;
        iy1 = ((iy1 % py) + py) % py;
    }
    float a = hashf(ix, iy, seed), b = hashf(ix1, iy, seed);
    float c = hashf(ix, iy1, seed), d = hashf(ix1, iy1, seed);
    return mixf(mixf(a, b, tx), mixf(c, d, tx), ty);
}

// Fractal sum of octaves, normalised to about 0..1. Each octave is turned a little and shifted
// so that the lattices of the octaves do not line up.
float fbm(float x, float y, int octaves, uint32_t seed, float gain = 0.5f) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * vnoise(x, y, seed + uint32_t(i) * 101u);
        norm += amp;
        amp *= gain;
        float nx = 1.6f * x - 1.2f * y + 17.3f;
        float ny = 1.2f * x + 1.6f * y - 9.1f;
        x = nx;
        y = ny;
    }
    return sum / norm;
}

// Ridged octaves: sharp crests where the noise crosses its middle, for mountain ridges.
float ridged(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0, weight = 1;
    for (int i = 0; i < octaves; ++i) {
        float n = 1.0f - std::fabs(2.0f * vnoise(x, y, seed + uint32_t(i) * 131u) - 1.0f);
        n *= n;
        sum += amp * n * weight;
        weight = sat(n * 1.5f);
        norm += amp;
        amp *= 0.5f;
        x = x * 2.03f + 5.1f;
        y = y * 2.03f - 3.7f;
    }
    return sum / norm;
}

// Periodic fbm over a tile of period (px, py) lattice cells at the first octave; each octave
// doubles frequency and period, so the sum keeps the period.
float fbm_tile(float x, float y, int px, int py, int octaves, uint32_t seed, float gain = 0.5f) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * vnoise(x, y, seed + uint32_t(i) * 101u, px, py);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        px *= 2;
        py *= 2;
    }
    return sum / norm;
}

// ---------------------------------------------------------------------------------------------
// Picture buffer and writers

struct Image {
    int w = 0, h = 0;
    std::vector<V3> px;
    Image(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_)) {}
    V3& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    const V3& at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// One channel to a byte, kept off the extremes so that no pixel becomes pure black or white.
inline uint32_t to_byte(float v) { return uint32_t(clampf(v * 255.0f + 0.5f, 3.0f, 252.0f)); }
inline uint32_t to_pixel(V3 c) { return (to_byte(c.r) << 16) | (to_byte(c.g) << 8) | to_byte(c.b); }

bool write_bmp(const std::string& file, const Image& im) {
    BitMap bm(0, im.w, im.h, "gen_assets", __LINE__);
    for (int y = 0; y < im.h; ++y) {
        uint32_t* row = bm.row(y);
        for (int x = 0; x < im.w; ++x) row[x] = to_pixel(im.at(x, y));
    }
    return bmpsave(file, bm, 0, 0, 0, 0);
}

bool write_jpeg(const std::string& file, const Image& im, int quality) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(im.w);
    cinfo.image_height = JDIMENSION(im.h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> line(size_t(im.w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = int(cinfo.next_scanline);
        for (int x = 0; x < im.w; ++x) {
            uint32_t p = to_pixel(im.at(x, y));
            line[size_t(x) * 3] = JSAMPLE((p >> 16) & 0xFF);
            line[size_t(x) * 3 + 1] = JSAMPLE((p >> 8) & 0xFF);
            line[size_t(x) * 3 + 2] = JSAMPLE(p & 0xFF);
        }
        JSAMPROW rows[1] = {line.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

// Runs shade(x, y) for every pixel, with x and y in picture heights (y = 0 top, 1 bottom).
template <class F>
void render(Image& im, F shade) {
    const float inv = 1.0f / float(im.h);
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x)
            im.at(x, y) = shade((float(x) + 0.5f) * inv, (float(y) + 0.5f) * inv);
}

// ---------------------------------------------------------------------------------------------
// Mountain lake at golden hour: sky with clouds, a snowy range, forested hills, conifers along
// the shore, their reflection in the rippled lake, and a flowery bank in front.

namespace lake {

constexpr float kAspect = 1200.0f / 900.0f;
constexpr float kShore = 0.63f;  // the far shore line (water level on the picture)
constexpr float kSunX = 0.98f, kSunY = 0.34f;
const V3 kHaze = hex(0xB8C4DC);
const V3 kSunCol = hex(0xFFD9A0);

V3 sky(float x, float y) {
    float t = sat(y / kShore);
    V3 top = hex(0x2F5C9E), mid = hex(0x7FA6D6), low = hex(0xF6C995);
    V3 c = t < 0.55f ? mix(top, mid, smooth(0.0f, 0.55f, t)) : mix(mid, low, smooth(0.55f, 1.0f, t));
    float dx = x - kSunX, dy = y - kSunY;
    float d = std::sqrt(dx * dx + dy * dy);
    c = c + kSunCol * (0.35f * std::exp(-d * 5.0f) + 0.35f * std::exp(-d * 22.0f));
    if (d < 0.028f) c = mix(c, hex(0xFFF4DA), smooth(0.028f, 0.024f, d));
    // Clouds on a plane above the lake: squeezed towards the horizon by perspective.
    float e = kShore - y;
    float depth = 1.0f / (e + 0.06f);
    float cx = (x - 0.7f) * depth * 0.55f, cz = depth * 0.9f;
    float n = fbm(cx * 1.3f + 4.0f, cz * 1.1f, 6, 11u);
    float cover = smooth(0.46f, 0.66f, n) * smooth(0.02f, 0.12f, e);
    if (cover > 0.0f) {
        // Light from the sun's side: denser cloud towards the sun means shade here.
        float n2 = fbm(cx * 1.3f + 4.0f + 0.05f, cz * 1.1f + 0.08f, 6, 11u);
        float lit = sat(0.55f + (n - n2) * 9.0f);
        V3 dark = hex(0x6B6F8E), bright = hex(0xFFE7CF);
        V3 cc = mix(dark, bright, lit);
        cc = cc + kSunCol * (0.25f * std::exp(-d * 4.0f));
        c = mix(c, cc, cover * 0.92f);
    }
    return c;
}

// Crest of the far range (y of the ridge at x).
float far_ridge(float x) {
    float r = ridged(x * 1.7f + 1.3f, 0.5f, 5, 21u);
    float env = 0.35f + 0.65f * std::exp(-(x - 0.40f) * (x - 0.40f) * 14.0f) +
                0.35f * std::exp(-(x - 1.10f) * (x - 1.10f) * 20.0f);
    return 0.52f - 0.36f * r * env;
}
float mid_ridge(float x) { return 0.575f - 0.055f * fbm(x * 3.0f, 2.5f, 4, 31u) - 0.02f * std::sin(x * 4.0f + 1.0f); }

V3 far_mountain(float x, float y, float ridge) {
    // Ribs and gullies run down the face: ridged noise stretched along the fall line, lit from
    // the right by its slope across the face.
    float below = y - ridge;
    float fx = x * 11.0f + below * 4.0f, fy = y * 3.2f;
    float g = ridged(fx, fy, 5, 41u);
    float gx = ridged(fx + 0.05f, fy, 5, 41u);
    float slope = (far_ridge(x + 0.008f) - far_ridge(x - 0.008f)) / 0.016f;  // < 0: rises to the right
    float light = 0.55f - 0.45f * clampf(slope, -1.5f, 1.5f) * std::exp(-below * 10.0f);
    light += (gx - g) * 7.0f + (g - 0.4f) * 0.5f;
    light = clampf(light, 0.08f, 1.2f);
    // Snow lies on the upper slopes and reaches further down along the ribs.
    float cover = 0.02f + 0.16f * g * g + 0.04f * fbm(x * 20.0f, y * 8.0f, 3, 43u);
    float snow_amt = smooth(cover, cover - 0.01f, below) * smooth(0.46f, 0.42f, y - 0.04f * g);
    V3 rock_lit = mix(hex(0x9C7B68), hex(0xC39A7A), fbm(x * 40.0f, y * 25.0f, 3, 45u));
    V3 rock_dark = hex(0x4C4E6C);
    V3 rock = mix(rock_dark, rock_lit, smooth(0.2f, 1.0f, light)) * (0.6f + 0.5f * light);
    V3 snow = mix(hex(0x7E8CC0), hex(0xFFF0E2), smooth(0.25f, 0.9f, light));
    V3 c = mix(rock, snow, snow_amt);
    // Dark forest creeps up the lower slopes.
    float fl = smooth(0.50f, 0.535f, y + (fbm(x * 40.0f, y * 20.0f, 3, 47u) - 0.5f) * 0.04f);
    c = mix(c, hex(0x35544A) * (0.55f + 0.5f * light), fl);
    c = mix(c, kHaze, 0.25f + 0.25f * sat((y - 0.42f) * 7.0f));
    return c;
}

V3 mid_hills(float x, float y, float ridge) {
    float canopy = fbm(x * 180.0f, y * 110.0f, 2, 51u);
    float big = fbm(x * 8.0f, y * 10.0f, 3, 53u);
    float light = 0.65f + (canopy - 0.5f) * 0.7f + (big - 0.5f) * 0.6f + 0.25f * smooth(0.6f, 1.2f, x);
    V3 base = mix(hex(0x2E4F3A), hex(0x587A3C), fbm(x * 5.0f, y * 9.0f, 2, 55u));
    // Autumn patches.
    float autumn = smooth(0.58f, 0.72f, fbm(x * 12.0f, y * 16.0f, 3, 57u));
    base = mix(base, hex(0xB5652A), autumn * 0.8f);
    V3 c = base * light;
    float rim = std::exp(-(y - ridge) * 150.0f);
    c = c + kSunCol * (rim * 0.25f);
    return mix(c, kHaze, 0.22f);
}

// One conifer: centre cx, foot y = base, height ht. Returns coverage (0 or 1) and a colour.
bool conifer(float x, float y, float cx, float base, float ht, uint32_t id, V3& out) {
    if (y > base || y < base - ht) return false;
    float rel = (base - y) / ht;  // 0 at the foot, 1 at the tip
    float hw = ht * 0.2f;
    if (rel < 0.08f) {  // trunk
        if (std::fabs(x - cx) > ht * 0.025f) return false;
        out = hex(0x4A3326);
        return true;
    }
    float r = (rel - 0.08f) / 0.92f;
    float tiers = 5.0f + float(id % 3);
    float saw = fractf(r * tiers);
    float w = hw * (1.0f - r) * (0.6f + 0.4f * saw) + ht * 0.01f;
    float dx = x - cx;
    if (std::fabs(dx) > w) return false;
    float side = dx / w;  // -1 left .. 1 right (sunny side)
    float needles = vnoise(x * 900.0f, y * 500.0f, 61u + id);
    float light = 0.55f + 0.35f * side + 0.35f * (needles - 0.5f) + 0.3f * saw;
    V3 base_col = mix(hex(0x1E3D2C), hex(0x35562F), hashf(int(id), 7, 63u));
    out = base_col * clampf(light, 0.25f, 1.3f);
    return true;
}

// Row of conifers with feet on line base(x); the trees stand thicker towards the sides.
template <class BaseFn>
bool tree_row(float x, float y, float spacing, float hmin, float hmax, uint32_t seed, BaseFn base, V3& out) {
    int cell = int(std::floor(x / spacing));
    bool hit = false;
    float best_foot = -1.0f;
    for (int i = cell - 3; i <= cell + 3; ++i) {
        float cx = (float(i) + hashf(i, 1, seed)) * spacing;
        float side = std::fabs(cx - kAspect * 0.5f) / (kAspect * 0.5f);
        float present = 0.25f + 0.75f * smooth(0.15f, 0.7f, side);
        if (hashf(i, 2, seed) > present) continue;
        float ht = mixf(hmin, hmax, hashf(i, 3, seed)) * (0.55f + 0.6f * side);
        float foot = base(cx) + hashf(i, 4, seed) * 0.004f;
        V3 c;
        // Trees lower on the picture stand in front.
        if (foot > best_foot && conifer(x, y, cx, foot, ht, uint32_t(i) * 7u + seed, c)) {
            out = c;
            best_foot = foot;
            hit = true;
        }
    }
    return hit;
}

// Everything above the water line.
V3 above(float x, float y) {
    V3 c;
    auto front_base = [](float) { return kShore + 0.002f; };
    auto back_base = [](float cx) { return kShore - 0.012f - 0.01f * vnoise(cx * 9.0f, 0.3f, 71u); };
    if (tree_row(x, y, 0.011f, 0.06f, 0.12f, 73u, front_base, c)) return c;
    if (tree_row(x, y, 0.008f, 0.04f, 0.08f, 79u, back_base, c)) return mix(c, kHaze, 0.15f);
    float mr = mid_ridge(x);
    if (y > mr) return mid_hills(x, y, mr);
    float fr = far_ridge(x);
    if (y > fr) return far_mountain(x, y, fr);
    return sky(x, y);
}

// The flowery bank in the lower left corner: its top edge at x.
float bank_edge(float x) { return 0.80f + 0.32f * std::pow(x / kAspect, 1.4f) + 0.03f * fbm(x * 8.0f, 0.7f, 3, 81u); }

V3 bank(float x, float y, float edge) {
    float depth = y - edge;
    // Grass blades: tall thin noise, leaning.
    float blades = vnoise((x + y * 0.2f) * 500.0f, y * 110.0f, 83u);
    float patches = fbm(x * 14.0f, y * 14.0f, 3, 85u);
    V3 grass = mix(hex(0x4E7A2A), hex(0xA9B84A), patches);
    grass = grass * (0.7f + 0.45f * blades);
    // Flowers: one chance per cell, bigger towards the viewer.
    float cell = 0.016f + depth * 0.10f;
    int ci = int(std::floor(x / cell)), cj = int(std::floor(y / cell));
    for (int j = cj - 1; j <= cj + 1; ++j)
        for (int i = ci - 1; i <= ci + 1; ++i) {
            if (hashf(i, j, 87u) > 0.55f) continue;
            float fx = (float(i) + hashf(i, j, 88u)) * cell, fy = (float(j) + hashf(i, j, 89u)) * cell;
            float r = cell * (0.22f + 0.18f * hashf(i, j, 90u));
            float dx = x - fx, dy = (y - fy) * 1.4f;
            float d = std::sqrt(dx * dx + dy * dy);
            float ang = std::atan2(dy, dx);
            float petal = r * (0.75f + 0.25f * std::cos(ang * 5.0f + hashf(i, j, 91u) * 6.0f));
            if (d < petal) {
                static const uint32_t cols[] = {0xE8467A, 0xF2C230, 0x8A5BD8, 0xF08A3A, 0xF4E6F0, 0xD83A3A};
                V3 fc = hex(cols[hash3(uint32_t(i), uint32_t(j), 92u) % 6]);
                float shade = 0.75f + 0.35f * (1.0f - d / petal);
                if (d < r * 0.25f) fc = hex(0xE0A020);
                return fc * shade;
            }
        }
    // Pebbles along the waterline.
    if (depth < 0.02f) {
        float s = fbm(x * 160.0f, y * 260.0f, 2, 93u);
        V3 stone = mix(hex(0x7D7468), hex(0xB8AE9C), s);
        return mix(stone, grass, smooth(0.008f, 0.02f, depth));
    }
    return grass;
}

V3 shade(float x, float y) {
    float edge = bank_edge(x);
    if (y > edge) return bank(x, y, edge);
    if (y < kShore) return above(x, y);
    // The lake: reflection of the scene, broken by ripples that grow towards the viewer and
    // calm down into a mirror at the far shore.
    float d = y - kShore;
    float zd = 1.0f / (d + 0.01f);
    float rip = fbm((x - kSunX) * zd * 0.9f, zd * 1.6f, 4, 95u);
    float rip2 = fbm(x * 140.0f, y * 900.0f * (0.04f + d), 2, 97u);
    float calm = smooth(0.0f, 0.08f, d);
    float off = ((rip - 0.5f) * (0.01f + 0.10f * d) + (rip2 - 0.5f) * 0.01f) * calm;
    float ry = kShore - d - off;
    if (ry > kShore - 0.0005f) ry = kShore - 0.0005f;
    V3 refl = above(x, ry);
    V3 deep = hex(0x1C4052);
    float fres = 0.15f + 0.9f * d;
    V3 c = mix(refl * 0.88f, deep, sat(fres));
    // Ripple highlights of the sky and a glitter path under the sun.
    float hl = smooth(0.55f, 0.75f, rip2 * 0.6f + rip * 0.6f) * calm;
    c = c + hex(0x9BB0CF) * (hl * 0.12f);
    float path = std::exp(-std::fabs(x - kSunX) * (8.0f + 30.0f * d));
    c = c + kSunCol * (path * smooth(0.5f, 0.85f, rip2) * 0.45f);
    // The shore line itself: a thin dark seam.
    c = c * (0.75f + 0.25f * smooth(0.0f, 0.004f, d));
    return c;
}

}  // namespace lake

// ---------------------------------------------------------------------------------------------
// Mandelbrot set in the valley of the sea horses: smooth escape-time colouring through a
// cyclic palette, embossed by the direction of the derivative (light from the upper left), and
// the inside coloured by how close the orbit came to the origin, so nothing is left flat.

namespace fractal {

constexpr double kCx = -0.7436439, kCy = 0.1318259;  // centre of the view: a small copy of the set
constexpr double kSpan = 0.00004;                      // height of the view
constexpr float kAspect = 768.0f / 1024.0f;
constexpr int kMaxIter = 600;

V3 palette(float t) {
    // Cosine palette: deep blue, teal, gold, crimson, violet and round again.
    V3 a{0.55f, 0.45f, 0.50f}, b{0.45f, 0.40f, 0.45f}, c{1.0f, 1.0f, 1.0f}, d{0.00f, 0.18f, 0.42f};
    return {a.r + b.r * std::cos(2 * kPi * (c.r * t + d.r)), a.g + b.g * std::cos(2 * kPi * (c.g * t + d.g)),
            a.b + b.b * std::cos(2 * kPi * (c.b * t + d.b))};
}

struct Orbit {
    double zr, zi, dr, di;  // z and dz/dc where the orbit escaped (or stopped)
    double m2;              // |z|^2 there
    double trap;            // closest pass of |z|^2 by 0.04, for the inside
    int n;                  // iterations; kMaxIter means it never escaped
};

// One point being iterated: z' = z^2 + c and its derivative dz' = 2 z dz + 1.
struct Lane {
    double cr, ci;
    double zr = 0, zi = 0, dr = 0, di = 0;
    double trap = 1e9;
    bool live = true;
};

// The iteration is pure arithmetic on locals; sanitizer checks would keep the lanes in memory
// and make it several times slower, so the two functions of the inner loop go without them.
#define PELTO_HOT_LOOP __attribute__((no_sanitize("address", "undefined")))

// One step of a lane; records the orbit in out and returns 1 when the point escapes now. An
// escaped point is parked at 0 so that it stays finite while the other lanes go on.
PELTO_HOT_LOOP inline int step(Lane& l, int n, Orbit& out) {
    double ndr = 2 * (l.zr * l.dr - l.zi * l.di) + 1, ndi = 2 * (l.zr * l.di + l.zi * l.dr);
    double nzr = l.zr * l.zr - l.zi * l.zi + l.cr, nzi = 2 * l.zr * l.zi + l.ci;
    l.dr = ndr;
    l.di = ndi;
    l.zr = nzr;
    l.zi = nzi;
    double m2 = nzr * nzr + nzi * nzi;
    double t = m2 > 0.04 ? m2 - 0.04 : 0.04 - m2;
    l.trap = t < l.trap ? t : l.trap;
    if (!l.live || m2 <= 1e6) return 0;
    out = {nzr, nzi, ndr, ndi, m2, l.trap, n};
    l = Lane{0, 0};
    l.live = false;
    return 1;
}

// A lane still running after the last step never escaped: the point belongs to the set.
PELTO_HOT_LOOP inline void finish(const Lane& l, Orbit& out) {
    if (l.live) out = {l.zr, l.zi, l.dr, l.di, 0, l.trap, kMaxIter};
}

// Iterates four points side by side. Each orbit is a chain of dependent multiplications; four
// independent chains (kept in named locals, so they stay in registers) keep the processor busy
// and run much faster than one point after the other.
PELTO_HOT_LOOP void iterate4(const double* cr, const double* ci, Orbit* out) {
    Lane a{cr[0], ci[0]}, b{cr[1], ci[1]}, c{cr[2], ci[2]}, d{cr[3], ci[3]};
    int alive = 4;
    for (int n = 0; n < kMaxIter && alive > 0; ++n) {
        alive -= step(a, n, out[0]);
        alive -= step(b, n, out[1]);
        alive -= step(c, n, out[2]);
        alive -= step(d, n, out[3]);
    }
    finish(a, out[0]);
    finish(b, out[1]);
    finish(c, out[2]);
    finish(d, out[3]);
}

V3 colour(const Orbit& o) {
    if (o.n >= kMaxIter) {
        float t = float(std::sqrt(o.trap));
        return mix(hex(0x1A1040), hex(0x5B2C83), sat(t * 3.0f)) + hex(0x20506A) * sat(1.0f - t * 8.0f);
    }
    float mu = float(o.n) - float(std::log2(std::log2(o.m2))) + 4.0f;
    // Emboss: the unit vector z / dz points away from the set.
    double ur = o.zr * o.dr + o.zi * o.di, ui = o.zi * o.dr - o.zr * o.di;  // z * conj(dz)
    double ul = std::sqrt(ur * ur + ui * ui);
    if (ul > 0) {
        ur /= ul;
        ui /= ul;
    }
    const double lx = -0.7071, ly = 0.7071, h = 1.4;
    float light = sat(float((ur * lx + ui * ly + h) / (1 + h)));
    V3 base = palette(std::log(mu) * 2.4f + 0.15f);
    V3 c = base * (0.25f + 0.85f * light);
    c = c + V3{1.0f, 0.95f, 0.85f} * (0.25f * std::pow(light, 12.0f));
    return c;
}

// Colours of the points (x[k], y[k]) in pixels of a picture h pixels high, four at a time.
void sample(const float* x, const float* y, int count, int h, V3* out) {
    for (int i = 0; i < count; i += 4) {
        double cr[4], ci[4];
        for (int k = 0; k < 4; ++k) {
            int j = std::min(i + k, count - 1);
            cr[k] = kCx + (double(x[j]) / h - kAspect * 0.5) * kSpan;
            ci[k] = kCy - (double(y[j]) / h - 0.5) * kSpan;
        }
        Orbit o[4];
        iterate4(cr, ci, o);
        for (int k = 0; k < 4 && i + k < count; ++k) out[i + k] = colour(o[k]);
    }
}

// Samples at the pixel corners are shared by four pixels; only pixels whose corners disagree
// get one more sample at their centre. That smooths the fine filaments at a fraction of the
// cost of sampling every pixel several times.
void draw(Image& im) {
    const int w = im.w, h = im.h;
    std::vector<V3> corner(size_t(w + 1) * size_t(h + 1));
    std::vector<float> xs(size_t(w) + 1), ys(size_t(w) + 1);
    for (int y = 0; y <= h; ++y) {
        for (int x = 0; x <= w; ++x) {
            xs[size_t(x)] = float(x);
            ys[size_t(x)] = float(y);
        }
        sample(xs.data(), ys.data(), w + 1, h, &corner[size_t(y) * size_t(w + 1)]);
    }
    std::vector<int> busy;  // pixels that need the centre sample
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const V3* c0 = &corner[size_t(y) * size_t(w + 1) + size_t(x)];
            const V3* c1 = c0 + (w + 1);
            V3 q[4] = {c0[0], c0[1], c1[0], c1[1]};
            V3 lo = q[0], hi = q[0];
            for (const V3& v : q) {
                lo = {minf(lo.r, v.r), minf(lo.g, v.g), minf(lo.b, v.b)};
                hi = {maxf(hi.r, v.r), maxf(hi.g, v.g), maxf(hi.b, v.b)};
            }
            float spread = maxf(hi.r - lo.r, maxf(hi.g - lo.g, hi.b - lo.b));
            im.at(x, y) = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
            if (spread > 0.2f) busy.push_back(y * w + x);
        }
    std::vector<float> bx(busy.size()), by(busy.size());
    for (size_t i = 0; i < busy.size(); ++i) {
        bx[i] = float(busy[i] % w) + 0.5f;
        by[i] = float(busy[i] / w) + 0.5f;
    }
    std::vector<V3> centre(busy.size());
    sample(bx.data(), by.data(), int(busy.size()), h, centre.data());
    for (size_t i = 0; i < busy.size(); ++i) {
        V3& p = im.at(busy[i] % w, busy[i] / w);
        p = p * 0.5f + centre[i] * 0.5f;
    }
}

}  // namespace fractal

// ---------------------------------------------------------------------------------------------
// Flower field in summer: bands of lavender, poppies, marigolds, cosmos and more running
// across a gently curved field to a row of trees and green hills under a cumulus sky. Near the
// viewer every flower is drawn with its petals; far away the bands turn into coloured stripes.

namespace flowers {

constexpr float kAspect = 800.0f / 1067.0f;
constexpr float kHorizon = 0.255f;
constexpr float kCamH = 1.6f;     // eye height above the ground, metres
constexpr float kHeadH = 0.45f;   // flower heads stand about this high (+-10 %)
constexpr float kMaxR = 0.05f * 1.2f;  // largest head radius, metres
constexpr float kCell = 0.085f;   // one flower per cell of the ground, metres
constexpr float kFarZ = 55.0f;    // the field ends here; hills beyond
constexpr float kPixel = 1.0f / 1067.0f;

V3 sky(float x, float y) {
    float t = sat(y / kHorizon);
    V3 c = mix(hex(0x2D6FC4), hex(0xA9CBEA), t * t);
    // Cumulus, lit from above: the side away from the light is grey.
    float n = fbm(x * 5.0f + 2.0f, y * 9.0f, 6, 211u);
    float cover = smooth(0.40f, 0.56f, n);
    // High thin streaks where the cumulus leave the sky open.
    float cirrus = fbm(x * 3.0f + y * 6.0f, y * 40.0f, 5, 213u);
    c = mix(c, hex(0xE4ECF6), smooth(0.5f, 0.75f, cirrus) * 0.55f);
    if (cover > 0) {
        float n2 = fbm(x * 5.0f + 2.0f + 0.01f, (y - 0.012f) * 9.0f, 6, 211u);
        float lit = sat(0.6f + (n2 - n) * 7.0f);
        V3 cc = mix(hex(0x8E9BB5), hex(0xFBF7EE), lit);
        c = mix(c, cc, cover);
    }
    return c;
}

// Which band a point of the field belongs to: bands run obliquely and bend with distance.
int band_of(float X, float Z, float& edge) {
    float u = X * 0.85f + Z * 0.55f + 1.3f + 1.8f * std::sin(Z * 0.09f) + 0.6f * std::sin(X * 0.35f + Z * 0.05f);
    float w = 2.4f;  // band width, metres
    float b = u / w;
    float f = fractf(b);
    edge = minf(f, 1.0f - f) * w;  // distance to the band's border, metres
    return int(std::floor(b));
}

struct Kind {
    uint32_t petal, petal2, centre;
    int petals;
    float roundness;  // 0 slender petals .. 1 a round cup
    float size;       // head radius in metres
    float density;    // chance that a cell holds a flower
};
const Kind kKinds[] = {
    {0x8E6BD8, 0xB79AF0, 0x6A4FB0, 0, 0.0f, 0.050f, 0.97f},  // lavender: clustered spikes
    {0xE0262E, 0xF2553A, 0x2A1A1E, 4, 0.9f, 0.048f, 0.80f},  // poppies
    {0xF6C21C, 0xFFDD55, 0xC07A10, 14, 0.6f, 0.042f, 0.90f}, // marigolds
    {0xF07AB4, 0xFBC6DE, 0xF2C230, 8, 0.45f, 0.048f, 0.80f}, // cosmos
    {0xF5892A, 0xFFB45A, 0xB55510, 5, 0.8f, 0.044f, 0.85f},  // california poppies
    {0xE8E2F0, 0xFFF6FA, 0xF0C020, 16, 0.3f, 0.042f, 0.85f}, // daisies
    {0xC8287A, 0xE0559C, 0x6A1040, 6, 0.7f, 0.045f, 0.80f},  // magenta campions
};
constexpr int kNumKinds = int(sizeof(kKinds) / sizeof(kKinds[0]));

const Kind& kind_of(int band) {
    static const int order[] = {0, 1, 2, 0, 3, 4, 0, 5, 6, 2};
    uint32_t i = uint32_t(band + 1000) % 10u;
    return kKinds[order[i] % kNumKinds];
}

V3 foliage(float X, float Z, float fp) {
    float leaf = fp < 0.03f ? vnoise(X * 40.0f, Z * 40.0f, 221u) : 0.5f;
    float big = fbm(X * 0.6f, Z * 0.6f, 3, 223u);
    V3 c = mix(hex(0x2A5A22), hex(0x5E8A2E), big);
    return c * (0.6f + 0.6f * leaf);
}

// One flower head seen from the side: dx, dy in head radii (dy down). Returns whether the head
// covers that point, and its colour there.
bool head(const Kind& k, float dx, float dy, uint32_t id, V3& out) {
    float d = std::sqrt(dx * dx + dy * dy);
    if (k.petals == 0) {
        // Lavender: a slim spike of florets in whorls, tapering to the top.
        float sx = dx * 3.2f / (0.75f + 0.25f * dy);
        if (sx * sx + dy * dy > 1.0f) return false;
        float whorl = 0.5f + 0.5f * std::sin(dy * 13.0f + float(id % 13u));
        float fl = vnoise(dx * 14.0f, dy * 10.0f, id);
        float lum = 0.55f + 0.35f * whorl + 0.3f * (fl - 0.5f) - 0.25f * sx * sx;
        out = mix(hex(k.centre), mix(hex(k.petal), hex(k.petal2), fl), sat(lum)) * (0.8f + 0.3f * lum);
        return true;
    }
    if (d > 1.0f) return false;
    float a = std::atan2(dy, dx) + float(id % 97u) * 0.065f;
    float wave = std::cos(a * float(k.petals) * 0.5f);
    float edge = mixf(0.55f + 0.45f * std::fabs(wave), 0.85f + 0.15f * std::fabs(wave), k.roundness);
    // Seen a little from above: the head is flattened.
    float ry = dy * 1.25f;
    float dd = std::sqrt(dx * dx + ry * ry);
    if (dd > edge) return false;
    float cr = 0.28f;
    if (dd < cr) {
        out = hex(k.centre) * (0.8f + 0.4f * (1.0f - dd / cr));
        return true;
    }
    float t = (dd - cr) / (edge - cr);
    V3 c = mix(hex(k.petal), hex(k.petal2), t * 0.8f);
    float vein = 0.85f + 0.15f * std::fabs(wave);
    float shade_lit = 0.8f + 0.3f * (-dy * 0.5f + 0.5f);
    out = c * (vein * shade_lit);
    return true;
}

V3 field(float x, float y) {
    // Distance of the ground point under this pixel and of the head plane.
    float dy = y - kHorizon;
    float Zg = kCamH / dy;
    float Xg = (x - kAspect * 0.5f) * Zg;
    float fp = Zg * kPixel;  // metres per pixel across at the ground
    float edge;
    int band = band_of(Xg, Zg, edge);
    const Kind& gk = kind_of(band);
    float path = smooth(0.12f, 0.22f, edge);  // narrow grass paths between bands
    // Far away: individual heads are smaller than a pixel; blend the band's colour.
    float Zh = (kCamH - kHeadH) / dy;
    float rs_px = gk.size / Zh / kPixel;  // head radius in pixels
    if (rs_px < 1.6f) {
        float speck = vnoise(x * 700.0f, y * 1400.0f, 231u);
        V3 fl = mix(hex(gk.petal), hex(gk.petal2), speck);
        float dens = gk.density * 0.8f * path;
        V3 c = mix(foliage(Xg, Zg, fp), fl, dens * (0.6f + 0.4f * speck));
        return c;
    }
    // Near: find the nearest flower whose head covers this pixel. Heads are round on the
    // picture, so their footprint on the head plane stretches with distance.
    float Xh = (x - kAspect * 0.5f) * Zh;
    int cx = int(std::floor(Xh / kCell));
    // A head of height hh and radius R at distance fz covers this row when
    // (kCamH - hh - R) / dy <= fz <= (kCamH - hh + R) / dy.
    float zmin = (kCamH - kHeadH * 1.1f - kMaxR) / dy, zmax = (kCamH - kHeadH * 0.9f + kMaxR) / dy;
    int z0 = int(std::floor(zmin / kCell)), z1 = int(std::floor(zmax / kCell));
    for (int j = z0; j <= z1; ++j) {
        for (int i = cx - 1; i <= cx + 1; ++i) {
            float fx = (float(i) + 0.15f + 0.7f * hashf(i, j, 241u)) * kCell;
            float fz = (float(j) + 0.15f + 0.7f * hashf(i, j, 242u)) * kCell;
            float e2;
            int fb = band_of(fx, fz, e2);
            // A few strays from the next band keep the colours from being too even.
            const Kind& k = kind_of(hashf(i, j, 247u) < 0.06f ? fb + 1 : fb);
            if (hashf(i, j, 243u) > k.density * smooth(0.04f, 0.12f, e2)) continue;
            float hh = kHeadH * (0.9f + 0.2f * hashf(i, j, 244u));
            float sx = kAspect * 0.5f + fx / fz, sy = kHorizon + (kCamH - hh) / fz;
            float r = k.size * (0.8f + 0.4f * hashf(i, j, 245u)) / fz;
            V3 c;
            if (head(k, (x - sx) / r, (y - sy) / r, hash3(uint32_t(i), uint32_t(j), 246u), c)) {
                // Slight haze with distance.
                return mix(c, hex(0xC8D8E8), sat((fz - 4.0f) / 120.0f));
            }
        }
    }
    V3 g = foliage(Xg, Zg, fp);
    // Stems and leaves: darker streaks between the heads.
    float stems = vnoise(x * 900.0f, y * 90.0f, 251u);
    return g * (0.55f + 0.5f * stems) * (0.85f + 0.15f * path);
}

// Hills beyond the field and the tree line along its far edge.
float hill_top(float x) { return 0.205f + 0.03f * std::sin(x * 5.0f + 0.5f) - 0.02f * fbm(x * 6.0f, 1.3f, 3, 261u); }

bool tree_line(float x, float y, V3& out) {
    const float base = kHorizon + kCamH / kFarZ + 0.002f;
    const float sp = 0.018f;
    int ci = int(std::floor(x / sp));
    float best = 1e9f;
    bool hit = false;
    for (int i = ci - 2; i <= ci + 2; ++i) {
        if (hashf(i, 0, 271u) < 0.25f) continue;
        float tx = (float(i) + hashf(i, 1, 271u)) * sp;
        bool poplar = hashf(i, 2, 271u) < 0.3f;
        float rw = poplar ? 0.008f : 0.014f + 0.008f * hashf(i, 3, 271u);
        float rh = poplar ? 0.035f : rw * 0.9f;
        float cy = base - rh - 0.004f;
        float dx = (x - tx) / rw, dyy = (y - cy) / rh;
        float wob = 0.12f * (vnoise(x * 400.0f, y * 400.0f, 273u + uint32_t(i)) - 0.5f);
        float d = dx * dx + dyy * dyy + wob;
        if (d < 1.0f && std::fabs(tx - x) < best) {
            float leaf = vnoise(x * 500.0f, y * 500.0f, 277u);
            float light = 0.55f + 0.35f * (dx * 0.6f - dyy * 0.4f) + 0.3f * (leaf - 0.5f);
            V3 col = mix(hex(0x24502A), hex(0x46702C), hashf(i, 4, 271u));
            out = mix(col * clampf(light, 0.3f, 1.2f), hex(0xA8BCD0), 0.12f);
            best = std::fabs(tx - x);
            hit = true;
        }
        // Trunk below the crown.
        if (!hit && std::fabs(x - tx) < 0.0015f && y > cy && y < base) {
            out = hex(0x4A3A2C);
            hit = true;
        }
    }
    return hit;
}

V3 hills(float x, float y) {
    float top = hill_top(x);
    // Patchwork of fields on the hills.
    float u = x * 9.0f + y * 3.0f, v = (y - top) * 40.0f + x * 2.0f;
    int pi = int(std::floor(u)), pj = int(std::floor(v));
    float pick = hashf(pi, pj, 281u);
    static const uint32_t crops[] = {0x7FA040, 0xA8B84E, 0xD8C46A, 0x5E8A3A, 0x9AB060, 0xC9A55A};
    V3 c = hex(crops[uint32_t(pick * 6.0f) % 6u]);
    float furrow = 0.9f + 0.1f * std::sin((u + v) * 40.0f);
    c = c * furrow * (0.85f + 0.3f * fbm(x * 60.0f, y * 60.0f, 2, 283u));
    // Hedges between the patches.
    float fu = fractf(u), fv = fractf(v);
    if (fu < 0.04f || fv < 0.06f) c = mix(c, hex(0x3A5A2A), 0.6f);
    return mix(c, hex(0xA8C0DA), 0.35f);
}

V3 shade(float x, float y) {
    const float field_top = kHorizon + kCamH / kFarZ;
    if (y > field_top) return field(x, y);
    V3 t;
    if (tree_line(x, y, t)) return t;
    if (y > hill_top(x)) return hills(x, y);
    return sky(x, y);
}

}  // namespace flowers

// ---------------------------------------------------------------------------------------------
// Harbour town at sunset: rows of pastel houses climb a hill under a glowing sky, with tiled
// roofs, shuttered windows (some already lit), a church tower and dome, cypresses, a stone
// quay and boats on water that mirrors it all. Drawn back to front into the picture.

namespace town {

constexpr float kAspect = 1024.0f / 768.0f;
constexpr float kQuay = 0.745f;   // top of the quay wall
constexpr float kWater = 0.785f;  // water line below the quay
constexpr float kSunX = 1.05f, kSunY = 0.30f;
const V3 kHaze = hex(0xC8A2B4);
const V3 kGlow = hex(0xFFB070);

struct Canvas {
    Image& im;
    float unit;  // pixels per picture height
    // Calls f(x, y, colour&) for the pixels whose centres lie in the box; f returns false to
    // leave a pixel unchanged.
    template <class F>
    void box(float x0, float y0, float x1, float y1, F f) {
        int px0 = std::max(0, int(std::floor(x0 * unit))), px1 = std::min(im.w - 1, int(std::ceil(x1 * unit)));
        int py0 = std::max(0, int(std::floor(y0 * unit))), py1 = std::min(im.h - 1, int(std::ceil(y1 * unit)));
        for (int py = py0; py <= py1; ++py)
            for (int px = px0; px <= px1; ++px) {
                float x = (float(px) + 0.5f) / unit, y = (float(py) + 0.5f) / unit;
                if (x < x0 || x > x1 || y < y0 || y > y1) continue;
                V3 c = im.at(px, py);
                if (f(x, y, c)) im.at(px, py) = c;
            }
    }
};

V3 sky(float x, float y) {
    float t = sat(y / 0.42f);
    V3 c = t < 0.5f ? mix(hex(0x27386E), hex(0x8A5C9C), t / 0.5f) : mix(hex(0x8A5C9C), hex(0xF79A6A), (t - 0.5f) / 0.5f);
    float dx = x - kSunX, dy = y - kSunY;
    float d = std::sqrt(dx * dx + dy * dy);
    c = c + kGlow * (0.45f * std::exp(-d * 4.0f));
    // Long clouds lit from below by the sun.
    float n = fbm(x * 2.5f, y * 16.0f, 6, 311u);
    float cover = smooth(0.45f, 0.62f, n) * smooth(0.0f, 0.08f, y);
    if (cover > 0) {
        float n2 = fbm(x * 2.5f, (y + 0.01f) * 16.0f, 6, 311u);
        float lit = sat(0.5f + (n2 - n) * 8.0f);
        V3 cc = mix(hex(0x5A3F6E), mix(hex(0xFF9A6A), hex(0xFFD9A8), std::exp(-d * 2.0f)), lit);
        c = mix(c, cc, cover * 0.9f);
    }
    return c;
}

float hill_line(float x) { return 0.27f - 0.07f * std::exp(-(x - 0.35f) * (x - 0.35f) * 4.0f) - 0.03f * fbm(x * 5.0f, 0.2f, 4, 321u); }

V3 hill(float x, float y) {
    float n = fbm(x * 60.0f, y * 60.0f, 3, 323u);
    V3 c = mix(hex(0x3E3E5E), hex(0x5E5A6E), n);
    c = c + kGlow * (0.25f * std::exp(-(y - hill_line(x)) * 60.0f));
    return mix(c, kHaze, 0.3f);
}

struct House {
    float x0, x1, top, bottom;
    int roof;  // 0 gable, 1 flat with parapet, 2 low hip
    float roof_h;
    V3 wall, roof_col, shutter;
    uint32_t seed;
    float scale;
    float haze;
};

V3 hazed(V3 c, float haze) { return mix(c, kHaze, haze); }

void draw_house(Canvas& cv, const House& h) {
    const float w = h.x1 - h.x0;
    const float side = w * 0.14f;  // the shaded side wall on the left
    const float cw = 0.024f * h.scale, ch = 0.034f * h.scale;
    const int cols = std::max(1, int((w - side) / cw)), rows = std::max(1, int((h.bottom - h.top) / ch));
    const float gx = (w - side - float(cols) * cw) * 0.5f;
    cv.box(h.x0, h.top, h.x1, h.bottom, [&](float x, float y, V3& c) {
        float plaster = 0.92f + 0.12f * vnoise(x * 300.0f, y * 300.0f, h.seed) + 0.05f * vnoise(x * 40.0f, y * 40.0f, h.seed + 1);
        V3 wall = h.wall * plaster;
        if (x < h.x0 + side) {
            c = hazed(wall * 0.62f * V3{0.85f, 0.85f, 1.0f}, h.haze);
            return true;
        }
        // Warm light from the sunset side, strongest at the top.
        float lx = (x - h.x0 - side) / (w - side);
        wall = wall * (0.9f + 0.15f * lx) + kGlow * (0.12f * (1.0f - (y - h.top) / (h.bottom - h.top + 1e-6f)));
        float u = (x - h.x0 - side - gx) / cw, v = (y - h.top) / ch;
        int ci = int(std::floor(u)), ri = int(std::floor(v));
        float fu = u - float(ci), fv = v - float(ri);
        c = wall;
        if (ci >= 0 && ci < cols && ri >= 0 && ri < rows && v > 0.2f) {
            uint32_t wid = hash3(uint32_t(ci), uint32_t(ri), h.seed);
            bool lit = (wid % 100u) < 22u;
            // Window in the middle of its cell, shutters either side, a sill below.
            if (fu > 0.32f && fu < 0.68f && fv > 0.25f && fv < 0.78f) {
                V3 glass = lit ? mix(hex(0xFFC25A), hex(0xFFE7A0), 1.0f - fv) : mix(hex(0x2C3550), hex(0x6A7090), fv * 0.6f);
                if (std::fabs(fu - 0.5f) < 0.015f || std::fabs(fv - 0.45f) < 0.02f) glass = glass * 0.5f;  // glazing bars
                c = glass;
            } else if ((fu > 0.18f && fu <= 0.32f) || (fu >= 0.68f && fu < 0.82f)) {
                if (fv > 0.25f && fv < 0.78f && (wid >> 8) % 4u != 0u) {
                    float slat = 0.8f + 0.2f * std::sin(fv * 60.0f);
                    c = h.shutter * slat;
                }
            } else if (fv >= 0.78f && fv < 0.84f && fu > 0.28f && fu < 0.72f) {
                c = wall * 1.12f;
            }
            // Some balconies with a flower box.
            if ((wid >> 12) % 5u == 0u && fv >= 0.72f && fv < 0.8f && fu > 0.2f && fu < 0.8f) {
                float bloom = vnoise(x * 900.0f, y * 900.0f, wid);
                c = bloom > 0.55f ? hex(0xE0405A) : hex(0x3E7A3A);
            }
        }
        c = hazed(c, h.haze);
        return true;
    });
    // Roof.
    const float ov = 0.006f * h.scale;
    const float cx = (h.x0 + h.x1) * 0.5f, half = w * 0.5f + ov;
    auto tiles = [&](float x, float y) {
        float ty = (y - (h.top - h.roof_h)) / (0.008f * h.scale);
        float tx = x / (0.007f * h.scale) + (int(std::floor(ty)) % 2 ? 0.5f : 0.0f);
        float edge = fractf(ty) < 0.18f ? 0.7f : 1.0f;
        float arc = 0.85f + 0.15f * std::sin(fractf(tx) * kPi);
        float var = 0.85f + 0.3f * hashf(int(std::floor(tx)), int(std::floor(ty)), h.seed + 7);
        return h.roof_col * (edge * arc * var);
    };
    if (h.roof == 0 || h.roof == 2) {
        cv.box(h.x0 - ov, h.top - h.roof_h, h.x1 + ov, h.top + 0.002f, [&](float x, float y, V3& c) {
            float t = (y - (h.top - h.roof_h)) / h.roof_h;  // 0 ridge .. 1 eaves
            float reach = h.roof == 0 ? half * t : half * (0.45f + 0.55f * t);
            if (std::fabs(x - cx) > reach) return false;
            V3 r = tiles(x, y);
            if (x > cx) r = r * 1.12f + kGlow * 0.08f;  // sunny slope
            if (t > 0.9f) r = r * 0.75f;                // eaves shadow
            c = hazed(r, h.haze);
            return true;
        });
    } else {
        float ph = 0.012f * h.scale;
        cv.box(h.x0, h.top - ph, h.x1, h.top, [&](float x, float y, V3& c) {
            float t = (y - (h.top - ph)) / ph;
            V3 r = h.wall * (t < 0.3f ? 1.1f : 0.85f) * (0.95f + 0.1f * vnoise(x * 200.0f, y * 200.0f, h.seed + 3));
            if (std::fmod(x * 400.0f, 7.0f) < 0.6f) r = r * 0.85f;
            c = hazed(r, h.haze);
            return true;
        });
        // A chimney or a water tank on some flat roofs.
        if (h.seed % 3u == 0u) {
            float tx = h.x0 + w * 0.7f, tw = 0.012f * h.scale;
            cv.box(tx, h.top - ph - 0.02f * h.scale, tx + tw, h.top - ph, [&](float x, float, V3& c) {
                c = hazed(hex(0x8A6A5A) * (x > tx + tw * 0.5f ? 1.1f : 0.8f), h.haze);
                return true;
            });
        }
    }
}

void draw_tree(Canvas& cv, float tx, float base, float scale, bool cypress, uint32_t seed, float haze) {
    float rw = cypress ? 0.011f * scale : 0.026f * scale;
    float rh = cypress ? 0.07f * scale : 0.028f * scale;
    float cy = base - rh - (cypress ? 0.005f : 0.018f) * scale;
    cv.box(tx - 0.002f * scale, cy, tx + 0.002f * scale, base, [&](float, float, V3& c) {
        c = hazed(hex(0x4A3A30), haze);
        return true;
    });
    cv.box(tx - rw * 1.2f, cy - rh * 1.2f, tx + rw * 1.2f, cy + rh * 1.2f, [&](float x, float y, V3& c) {
        float dx = (x - tx) / rw, dy = (y - cy) / rh;
        float leaf = vnoise(x * 500.0f, y * 500.0f, seed);
        float d = dx * dx + dy * dy + (leaf - 0.5f) * 0.35f;
        if (d > 1.0f) return false;
        float light = 0.6f + 0.35f * dx - 0.2f * dy + 0.3f * (leaf - 0.5f);
        V3 col = cypress ? hex(0x2A4A2C) : hex(0x4A6E2E);
        c = hazed(col * clampf(light, 0.3f, 1.3f) + kGlow * (0.1f * sat(dx)), haze);
        return true;
    });
}

void draw_church(Canvas& cv, float x0, float base, float scale, float haze) {
    // Bell tower.
    float tw = 0.045f * scale, th = 0.26f * scale, top = base - th;
    V3 stone = hex(0xE6CFA8);
    cv.box(x0, top, x0 + tw, base, [&](float x, float y, V3& c) {
        float n = 0.9f + 0.12f * vnoise(x * 250.0f, y * 250.0f, 401u);
        V3 s = stone * n * (x < x0 + tw * 0.25f ? 0.7f : 1.0f);
        // Belfry: two arched openings near the top; a clock below them.
        float bu = (x - x0) / tw, bv = (y - top) / th;
        for (int k = 0; k < 2; ++k) {
            float ax = 0.3f + 0.4f * float(k), dx = (bu - ax) / 0.12f, dy = (bv - 0.12f) / 0.06f;
            if (std::fabs(dx) < 1.0f && bv > 0.06f && bv < 0.2f && (bv > 0.12f || dx * dx + dy * dy < 1.0f)) s = hex(0x3A2A30);
        }
        float cdx = (bu - 0.55f) * tw, cdy = (bv - 0.3f) * th, cr = 0.25f * tw;
        float cd = std::sqrt(cdx * cdx + cdy * cdy);
        if (cd < cr) s = cd > cr * 0.85f ? hex(0x6A5030) : hex(0xF2E6C8);
        if (cd < cr * 0.8f && ((std::fabs(cdx) < 0.0015f && cdy < 0) || (std::fabs(cdy) < 0.0015f && cdx > 0 && cdx < cr * 0.6f)))
            s = hex(0x2A2020);
        if (std::fmod(bv * 20.0f, 1.0f) < 0.04f) s = s * 0.85f;  // courses of stone
        c = hazed(s + kGlow * (0.15f * bu), haze);
        return true;
    });
    // Pyramid roof with a cross.
    float rh = 0.07f * scale;
    cv.box(x0 - 0.003f, top - rh, x0 + tw + 0.003f, top, [&](float x, float y, V3& c) {
        float t = (y - (top - rh)) / rh, cx = x0 + tw * 0.5f;
        if (std::fabs(x - cx) > (tw * 0.5f + 0.003f) * t) return false;
        V3 r = hex(0xB4502E) * (0.85f + 0.2f * vnoise(x * 300.0f, y * 120.0f, 403u));
        c = hazed(x > cx ? r * 1.15f : r * 0.8f, haze);
        return true;
    });
    cv.box(x0 + tw * 0.5f - 0.0015f, top - rh - 0.03f * scale, x0 + tw * 0.5f + 0.0015f, top - rh, [&](float, float, V3& c) {
        c = hazed(hex(0x40302A), haze);
        return true;
    });
    cv.box(x0 + tw * 0.5f - 0.008f * scale, top - rh - 0.022f * scale, x0 + tw * 0.5f + 0.008f * scale, top - rh - 0.019f * scale,
           [&](float, float, V3& c) {
               c = hazed(hex(0x40302A), haze);
               return true;
           });
    // Nave with a dome on a drum, to the right of the tower.
    float nx0 = x0 + tw, nx1 = nx0 + 0.13f * scale, ntop = base - 0.11f * scale;
    cv.box(nx0, ntop, nx1, base, [&](float x, float y, V3& c) {
        V3 s = stone * (0.9f + 0.1f * vnoise(x * 250.0f, y * 250.0f, 405u));
        float u = (x - nx0) / (nx1 - nx0);
        float au = fractf(u * 4.0f), av = (y - ntop) / (base - ntop);
        if (au > 0.35f && au < 0.65f && av > 0.3f && av < 0.75f) {
            float ad = (au - 0.5f) / 0.15f, ay = (av - 0.42f) / 0.12f;
            if (av > 0.42f || ad * ad + ay * ay < 1.0f) s = mix(hex(0x3A3050), hex(0xE8A050), 0.35f);
        }
        c = hazed(s + kGlow * 0.08f, haze);
        return true;
    });
    float dcx = (nx0 + nx1) * 0.5f, dr = 0.045f * scale, dtop = ntop - 0.03f * scale;
    cv.box(dcx - dr * 0.8f, dtop, dcx + dr * 0.8f, ntop, [&](float x, float y, V3& c) {
        V3 s = stone * 0.95f;
        if (fractf((x - dcx) / (0.02f * scale)) < 0.4f && y > dtop + 0.006f * scale) s = hex(0x4A3A48);
        c = hazed(s, haze);
        return true;
    });
    cv.box(dcx - dr, dtop - dr, dcx + dr, dtop, [&](float x, float y, V3& c) {
        float dx = (x - dcx) / dr, dy = (y - dtop) / dr;
        if (dx * dx + dy * dy > 1.0f) return false;
        float rib = 0.85f + 0.15f * std::cos(std::asin(clampf(dx, -1.0f, 1.0f)) * 8.0f);
        V3 d = mix(hex(0x3D6E8C), hex(0x7FB4C8), sat(0.5f + 0.6f * dx - 0.3f * dy)) * rib;
        c = hazed(d + kGlow * (0.2f * sat(dx)), haze);
        return true;
    });
}

void draw(Image& im) {
    Canvas cv{im, float(im.h)};
    render(im, [](float x, float y) { return y > hill_line(x) ? hill(x, y) : sky(x, y); });

    static const uint32_t walls[] = {0xE8C27A, 0xE39A6E, 0xF0D8B0, 0xD9776A, 0xA9C8D8, 0xB8D4A8,
                                     0xF2E08A, 0xE8A8A0, 0xD8B890, 0xC8A0C0, 0xF0C8A0, 0x9FB8C0};
    static const uint32_t shutters[] = {0x2F6A4A, 0x2E5A8A, 0x6A4030, 0x4A7A8A, 0x8A3A3A};
    const int kRows = 9;
    for (int r = 0; r < kRows; ++r) {
        float f = float(r) / float(kRows - 1);
        float scale = 0.5f + 0.5f * f;
        float base = 0.33f + 0.40f * f;
        float haze = 0.35f * (1.0f - f);
        float x = -0.05f - 0.08f * hashf(r, 0, 331u);
        int k = 0;
        while (x < kAspect + 0.05f) {
            uint32_t seed = hash3(uint32_t(r), uint32_t(k), 333u);
            float w = (0.07f + 0.06f * hashf(r, k, 335u)) * scale;
            float bend = 0.025f * std::sin(x * 2.6f + float(r) * 0.7f);
            House h;
            h.x0 = x;
            h.x1 = x + w;
            h.top = base + bend - (0.075f + 0.08f * hashf(r, k, 337u)) * scale;
            h.bottom = base + bend + 0.06f;
            h.roof = int(seed % 3u);
            h.roof_h = (h.roof == 0 ? 0.035f : 0.02f) * scale;
            h.wall = hex(walls[(seed >> 4) % 12u]);
            h.roof_col = mix(hex(0xB8502E), hex(0xD87A48), hashf(r, k, 339u));
            h.shutter = hex(shutters[(seed >> 9) % 5u]);
            h.seed = seed;
            h.scale = scale;
            h.haze = haze;
            // The church stands in the middle rows; trees fill some gaps.
            if (r == 4 && k == 5) {
                draw_church(cv, x, base + bend + 0.02f, scale * 1.1f, haze);
                x += 0.2f * scale;
                ++k;
                continue;
            }
            if (seed % 7u == 0u) {
                draw_tree(cv, x + w * 0.5f, base + bend + 0.005f, scale, (seed >> 20) % 2u == 0u, seed, haze);
                x += w * 0.6f;
                ++k;
                continue;
            }
            draw_house(cv, h);
            x += w + 0.002f * hashf(r, k, 341u);
            ++k;
        }
    }

    // Stone quay with mooring posts.
    cv.box(0.0f, kQuay, kAspect, kWater, [&](float x, float y, V3& c) {
        float v = (y - kQuay) / 0.013f;
        int row = int(std::floor(v));
        float u = x / 0.04f + (row % 2 ? 0.5f : 0.0f);
        float mortar = (fractf(v) < 0.1f || fractf(u) < 0.04f) ? 0.7f : 1.0f;
        V3 s = mix(hex(0xB89A78), hex(0xD8BC94), hashf(int(std::floor(u)), row, 351u));
        s = s * (0.9f + 0.15f * vnoise(x * 300.0f, y * 300.0f, 353u)) * mortar;
        if (y < kQuay + 0.006f) s = hex(0xE2CCA6) + kGlow * 0.1f;  // the edge stones catch the light
        float post = fractf(x / 0.16f);
        if (post < 0.05f && y < kQuay + 0.01f) s = hex(0x4A3A34);
        c = s;
        return true;
    });

    // Water: the town mirrored below the quay, broken by ripples.
    const int wy0 = int(kWater * cv.unit);
    for (int py = wy0; py < im.h; ++py) {
        float y = (float(py) + 0.5f) / cv.unit;
        float d = y - kWater;
        for (int px = 0; px < im.w; ++px) {
            float x = (float(px) + 0.5f) / cv.unit;
            float rip = fbm(x * 30.0f / (0.3f + d * 4.0f), y * 260.0f / (0.3f + d * 4.0f), 3, 361u);
            float off = (rip - 0.5f) * (0.01f + 0.25f * d);
            float ry = kQuay - d * 1.2f - off;
            int sy = int(clampf(ry * cv.unit, 0.0f, float(wy0 - 1)));
            int sx = int(clampf((x + (rip - 0.5f) * 0.01f) * cv.unit, 0.0f, float(im.w - 1)));
            V3 refl = im.at(sx, sy);
            V3 c = mix(refl * 0.8f, hex(0x1E4A66), 0.25f + 0.5f * d);
            c = c + kGlow * (smooth(0.6f, 0.8f, rip) * 0.25f);
            c = c * (0.8f + 0.2f * smooth(0.0f, 0.01f, d));
            im.at(px, py) = c;
        }
    }

    // Boats moored along the quay.
    static const uint32_t hulls[] = {0xD8D0C0, 0xC0392B, 0x2E6DA4, 0xE8B830, 0x3A8A5A, 0xE07030};
    for (int b = 0; b < 6; ++b) {
        float bx = 0.08f + 0.22f * float(b) + 0.05f * hashf(b, 0, 371u);
        float by = kWater + 0.05f + 0.1f * hashf(b, 1, 371u);
        float bs = 0.7f + 0.6f * (by - kWater) / 0.15f;
        float bw = 0.16f * bs, bh = 0.03f * bs;
        V3 hull = hex(hulls[hash3(uint32_t(b), 2u, 373u) % 6u]);
        // Its dark reflection, then the hull: wider at the gunwale, pointed bow to the right.
        cv.box(bx, by, bx + bw * 0.95f, by + bh * 1.2f, [&](float x, float y, V3& c) {
            float t = (y - by) / (bh * 1.2f);
            float wob = 0.006f * std::sin(y * 900.0f);
            if (x + wob < bx + bw * 0.05f * t || x + wob > bx + bw * (0.95f - 0.25f * t)) return false;
            c = mix(c, hull * 0.45f, 0.6f * (1.0f - t));
            return true;
        });
        cv.box(bx, by - bh, bx + bw, by, [&](float x, float y, V3& c) {
            float t = (y - (by - bh)) / bh;
            float right = bx + bw - bw * 0.18f * t * t - bw * 0.05f;
            float left = bx + bw * 0.04f * t;
            if (x < left || x > right) return false;
            V3 h = t < 0.2f ? hex(0xF0E8D8) * 0.95f : hull * (0.85f + 0.2f * (1.0f - t));
            if (t > 0.75f) h = h * 0.7f;
            c = h + kGlow * (0.1f * (1.0f - t));
            return true;
        });
        // Cabin and mast.
        float cxl = bx + bw * 0.25f, cxr = bx + bw * 0.55f;
        cv.box(cxl, by - bh - 0.018f * bs, cxr, by - bh, [&](float x, float y, V3& c) {
            float u = (x - cxl) / (cxr - cxl), v = (y - (by - bh - 0.018f * bs)) / (0.018f * bs);
            c = (u > 0.15f && u < 0.85f && v > 0.25f && v < 0.6f && fractf(u * 3.0f) > 0.2f) ? hex(0x2A3A50) : hex(0xE8E0D0) * 0.92f;
            return true;
        });
        float mx = bx + bw * 0.42f;
        cv.box(mx - 0.0012f, by - bh - 0.12f * bs, mx + 0.0012f, by - bh, [&](float, float, V3& c) {
            c = hex(0x5A4A40);
            return true;
        });
    }
}

}  // namespace town

// ---------------------------------------------------------------------------------------------
// Desk background tiles. Every pattern is built from noise whose lattice wraps at the tile's
// edge and from stripes with a whole number of periods across it, so the tiles repeat without
// seams. They stay low in contrast: the pieces have to stand out on them.

namespace tiles {

// Light wood: long growth rings running across the board, bent by slow noise, with thin dark
// late-wood lines and fine fibres.
V3 wood(float x, float y) {
    float bend = fbm_tile(x * 2.0f, y * 3.0f, 2, 3, 3, 501u) - 0.5f;
    float ring = fractf(y * 9.0f + bend * 2.2f + 0.2f * std::sin(2 * kPi * x));
    float late = std::exp(-ring * 7.0f) + 0.5f * std::exp(-(1.0f - ring) * 18.0f);
    float fibre = fbm_tile(x * 6.0f, y * 160.0f, 6, 160, 3, 503u);
    float blotch = fbm_tile(x * 3.0f, y * 5.0f, 3, 5, 3, 505u);
    V3 light = hex(0xCFA26A), dark = hex(0x9A6A36);
    V3 c = mix(light, dark, sat(0.55f * late + 0.35f * (fibre - 0.5f) + 0.15f));
    c = c * (0.96f + 0.1f * (blotch - 0.5f));
    return c;
}

// Dark green felt: a fine fuzz of fibres over a faintly clouded base.
V3 felt(float x, float y) {
    float fuzz = fbm_tile(x * 64.0f, y * 64.0f, 64, 64, 3, 511u);
    float fibre = fbm_tile(x * 16.0f, y * 96.0f, 16, 96, 2, 513u) * 0.5f + fbm_tile(x * 96.0f, y * 16.0f, 96, 16, 2, 515u) * 0.5f;
    float cloud = fbm_tile(x * 4.0f, y * 4.0f, 4, 4, 4, 517u);
    V3 c = hex(0x1F5234) * (0.86f + 0.2f * fuzz + 0.1f * (fibre - 0.5f) + 0.1f * (cloud - 0.5f));
    return c;
}

// Cork: pressed granules of different browns with dark pores between them (a cell pattern on
// a wrapping grid).
V3 cork(float x, float y) {
    const int n = 24;
    float gx = x * float(n), gy = y * float(n);
    int ix = int(std::floor(gx)), iy = int(std::floor(gy));
    float best = 9.0f, second = 9.0f;
    int bi = 0, bj = 0;
    for (int j = iy - 1; j <= iy + 1; ++j)
        for (int i = ix - 1; i <= ix + 1; ++i) {
            int wi = ((i % n) + n) % n, wj = ((j % n) + n) % n;
            float px = float(i) + hashf(wi, wj, 521u), py = float(j) + hashf(wi, wj, 522u);
            float d = (gx - px) * (gx - px) + (gy - py) * (gy - py);
            if (d < best) {
                second = best;
                best = d;
                bi = wi;
                bj = wj;
            } else if (d < second) {
                second = d;
            }
        }
    float border = std::sqrt(second) - std::sqrt(best);
    V3 grain = mix(hex(0xB07C4A), hex(0xD2A46C), hashf(bi, bj, 523u));
    float speck = fbm_tile(x * 128.0f, y * 128.0f, 128, 128, 2, 525u);
    V3 c = grain * (0.85f + 0.25f * speck);
    c = mix(mix(hex(0x6A4426), c, 0.45f), c, smooth(0.02f, 0.14f, border));
    float pore = fbm_tile(x * 48.0f, y * 48.0f, 48, 48, 2, 527u);
    if (pore < 0.25f) c = c * 0.7f;
    return c;
}

}  // namespace tiles

// ---------------------------------------------------------------------------------------------
// The files of the game folder

struct Asset {
    const char* path;  // inside the game folder
    int w, h;
    bool jpeg;
    void (*draw)(Image&);
};

template <V3 (*Shade)(float, float)>
void shaded(Image& im) {
    render(im, Shade);
}

const Asset kAssets[] = {
    {"data/フラクタル.jpg", 768, 1024, true, fractal::draw},
    {"data/山の湖.jpg", 1200, 900, true, shaded<lake::shade>},
    {"data/花畑.BMP", 800, 1067, false, shaded<flowers::shade>},
    {"data/港町.bmp", 1024, 768, false, town::draw},
    {"bkimg/タイル１.BMP", 256, 256, false, shaded<tiles::wood>},
    {"bkimg/タイル２.BMP", 256, 256, false, shaded<tiles::felt>},
    {"bkimg/タイル３.BMP", 256, 256, false, shaded<tiles::cork>},
};

}  // namespace

// The mountain lake at w x h into file; JPEG or BMP by the file's extension.
int write_photo(int w, int h, const std::string& file) {
    if (w < 1 || h < 1 || w > 20000 || h > 20000) {
        std::fprintf(stderr, "gen_assets: bad photo size %d x %d\n", w, h);
        return 2;
    }
    Image im(w, h);
    // Two workers, each on every other band of rows.
    const auto inv = 1.0f / float(h);
    auto band = [&](int first) {
        for (int y = first; y < h; y += 2)
            for (int x = 0; x < w; ++x)
                im.at(x, y) = lake::shade((float(x) + 0.5f) * inv, (float(y) + 0.5f) * inv);
    };
    std::thread helper(band, 1);
    band(0);
    helper.join();
    std::string ext = file.size() >= 4 ? file.substr(file.size() - 4) : file;
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool jpeg = ext == ".jpg" || ext == "jpeg";
    if (!(jpeg ? write_jpeg(file, im, 90) : write_bmp(file, im))) {
        std::fprintf(stderr, "gen_assets: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--photo") == 0)
        return write_photo(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_assets GAME_DIR [NAME] | gen_assets --photo W H FILE\n");
        return 2;
    }
    const std::string dir = argv[1];
    const char* only = argc > 2 ? argv[2] : nullptr;
    std::error_code ec;
    for (const char* sub : {"data", "bkimg"}) {
        std::filesystem::create_directories(std::filesystem::path(dir) / sub, ec);
        if (ec) {
            std::fprintf(stderr, "gen_assets: cannot create %s/%s\n", dir.c_str(), sub);
            return 1;
        }
    }
    std::vector<const Asset*> todo;
    for (const Asset& a : kAssets)
        if (!only || std::strstr(a.path, only)) todo.push_back(&a);
    // The pictures are independent: two workers share them. The costliest come first in the
    // table, so the two finish at about the same time.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (size_t i; (i = next++) < todo.size();) {
            const Asset& a = *todo[i];
            Image im(a.w, a.h);
            a.draw(im);
            const std::string file = dir + "/" + a.path;
            bool ok = a.jpeg ? write_jpeg(file, im, 90) : write_bmp(file, im);
            if (!ok) {
                std::fprintf(stderr, "gen_assets: cannot write %s\n", file.c_str());
                failed = true;
            }
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    return failed ? 1 : 0;
}
