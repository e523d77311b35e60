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
    const double hh = std::fmod(h, 101.0);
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
