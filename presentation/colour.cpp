// The backdrop's colour model: colour reference <-> lightness, hue, chroma.
#include "presentation/colour.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;

// Anything that is not >= lo (NaN included) becomes lo; above hi becomes hi.
double clamp_nan(double v, double lo, double hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}
}  // namespace

Yhc rgb_to_yhc(COLORREF c) {
    const double r = double(get_r(c)), g = double(get_g(c)), b = double(get_b(c));
    const double y0 = kLumaR * r + kLumaG * g + kLumaB * b;
    const double cr = r - y0, cb = b - y0;
    // The hue is taken from the red difference: without one the hue is 0 even when the blue
    // difference is not.
    const double a = cr != 0.0 ? std::atan2(cr, cb) + kPi : 0.0;
    const double c0 = std::sqrt(cr * cr + cb * cb);
    return Yhc{y0 * 100.0 / 255.0, a * 100.0 / (2.0 * kPi), c0 * 100.0 / kChromaScale};
}

COLORREF yhc_to_rgb(double y, double h, double c) {
    y = clamp_nan(y, 0.0, 100.0);
    c = clamp_nan(c, 0.0, 100.0);
    // The hue wraps at 101, not 100: a hue of exactly 100 stays 100.
    // (fmod gives a value inside 0..101 back unchanged, so that common case skips the call.)
    const double hh = h >= 0.0 && h < 101.0 ? h : std::fmod(h, 101.0);
    const double angle = hh * 2.0 * kPi * 0.01 - kPi;
    const double y1 = y * 255.0 * 0.01;
    const double c1 = c * kChromaScale * 0.01;
    const double s = std::sin(angle) * c1, co = std::cos(angle) * c1;
    const double r = y1 + s;
    const double b = y1 + co;
    const double g = y1 - s * kLumaR / kLumaG - co * kLumaB / kLumaG;
    const auto comp = [](double v) { return uint32_t(clamp_nan(v, 0.0, 255.0)); };
    return rgb(comp(r), comp(g), comp(b));
}

COLORREF fade_colour(COLORREF c, const std::array<double, 6>& n) {
    Yhc v = rgb_to_yhc(c);
    v.c = v.c * n[0] + n[1];
    v.y = v.y * n[2] + n[3];
    v.h = v.h * n[4] + n[5];
    return yhc_to_rgb(v);
}

Fader::Fader(const std::array<double, 6>& n) : n_(n), keeps_hue_(n[4] == 1.0 && n[5] == 0.0) {}

COLORREF Fader::operator()(COLORREF col) const {
    if (!keeps_hue_) return fade_colour(col, n_);
    const double r = double(get_r(col)), g = double(get_g(col)), b = double(get_b(col));
    const double y0 = kLumaR * r + kLumaG * g + kLumaB * b;
    const double cr = r - y0, cb = b - y0;
    if (cr == 0.0) return fade_colour(col, n_);  // hue 0 by rule, not by direction
    const double c0 = std::sqrt(cr * cr + cb * cb);
    // Lightness and chroma exactly as rgb_to_yhc and yhc_to_rgb compute them.
    const double y = clamp_nan(y0 * 100.0 / 255.0 * n_[2] + n_[3], 0.0, 100.0);
    const double c = clamp_nan(c0 * 100.0 / kChromaScale * n_[0] + n_[1], 0.0, 100.0);
    const double y1 = y * 255.0 * 0.01;
    const double c1 = c * kChromaScale * 0.01;
    // The hue goes round from atan2(cr, cb) + pi to a hue of 0..100 and back to an angle
    // of -pi..pi: the same angle but for a few units in the last place, so its sine and cosine
    // are cr / c0 and cb / c0 to within about 1e-15.
    const double s = cr / c0 * c1, co = cb / c0 * c1;
    const double v[3] = {y1 + s, y1 - s * kLumaR / kLumaG - co * kLumaB / kLumaG, y1 + co};
    // Those differences change each component by far less than kSure; a component that is not
    // that close to a whole number (or to a clamping limit) is truncated the same either way.
    constexpr double kSure = 1e-9;
    uint32_t out[3];
    for (int i = 0; i < 3; ++i) {
        const double lo = clamp_nan(v[i] - kSure, 0.0, 255.0), hi = clamp_nan(v[i] + kSure, 0.0, 255.0);
        if (!(uint32_t(lo) == uint32_t(hi))) return fade_colour(col, n_);
        out[i] = uint32_t(lo);
    }
    return rgb(out[0], out[1], out[2]);
}
