// The colour model of the finished-picture backdrop: lightness Y, hue H and chroma C, each on a
// 0..100 scale, computed from a luma/colour-difference split of the red, green and blue values.
//
// The arithmetic is kept exactly as given here (double precision, truncation when turning back
// into 8-bit components), because the faded picture must come out the same pixel for pixel.
#pragma once
#include <array>

#include "graphics/bitmap.h"

// Luma weights (they add up to 1.000001, so a grey keeps a tiny colour difference) and the
// chroma scale that maps the largest colour difference to 100.
inline constexpr double kLumaR = 0.298912;
inline constexpr double kLumaG = 0.586611;
inline constexpr double kLumaB = 0.114478;
inline constexpr double kChromaScale = 227.687438;

struct Yhc {
    double y = 0.0;  // lightness 0..100
    double h = 0.0;  // hue 0..100 (a full turn)
    double c = 0.0;  // chroma, 100 for the strongest colour difference
};

// Colour reference (red in the low byte) -> Y, H, C. A colour whose red equals its luma gets
// hue 0, whatever its blue difference.
Yhc rgb_to_yhc(COLORREF c);
// Y, H, C -> colour reference. Y and C are clamped to 0..100 (NaN counts as 0), the hue wraps at
// 101 (so 100 stays 100), and each component is clamped to 0..255 and truncated.
COLORREF yhc_to_rgb(double y, double h, double c);
inline COLORREF yhc_to_rgb(const Yhc& v) { return yhc_to_rgb(v.y, v.h, v.c); }

// The backdrop's fade: C <- C*n[0] + n[1], Y <- Y*n[2] + n[3], H <- H*n[4] + n[5], applied to one
// colour reference (the six numbers of the back_gazou setting, in file order).
COLORREF fade_colour(COLORREF c, const std::array<double, 6>& n);

// The same fade for many colours. With the hue left as it is (n[4] = 1, n[5] = 0, the usual
// numbers) the hue's angle is the direction of the colour difference itself, so its sine and
// cosine come from that difference without trigonometric functions; whenever a component lies
// so close to a whole number that the shortcut might truncate it differently, the colour is
// worked out in full. The results are those of fade_colour.
class Fader {
public:
    explicit Fader(const std::array<double, 6>& n);
    COLORREF operator()(COLORREF c) const;

private:
    std::array<double, 6> n_;
    bool keeps_hue_;
};
