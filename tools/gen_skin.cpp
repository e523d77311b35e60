// gen_skin: draws the sample skin of the game folder: SKIN/SKIN.TXT and the pictures in skin/.
//
//   gen_skin GAME_DIR
//
// A walnut frame with a title strip around the board, ivory push buttons with dark icons in
// three states (normal, lit, pressed), a red close button, and two amber seven-segment displays
// with a picture for every value they offer. Everything is drawn with anti-aliased distance
// shapes. Pure white is see-through in the element pictures, so each element is composed over
// the background at its own place and only the pixels it does not cover at all are left white:
// the edges blend into the frame without a light fringe. The same input always gives the same
// files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/bitmap.h"

namespace {

struct C {
    float r = 0, g = 0, b = 0;
};
C operator+(C a, C b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
C operator*(C a, float s) { return {a.r * s, a.g * s, a.b * s}; }
C mix(C a, C b, float t) { return a * (1 - t) + b * t; }
C hex(uint32_t c) { return {float((c >> 16) & 255) / 255, float((c >> 8) & 255) / 255, float(c & 255) / 255}; }
float sat(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A picture in floating colour with a coverage mask (what the element itself covers).
struct Canvas {
    int w, h;
    std::vector<C> px;
    std::vector<float> cover;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_)), cover(size_t(w_) * size_t(h_), 0.0f) {}
    C& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Distance shapes: negative inside, in pixels.
using Shape = std::function<float(float x, float y)>;
Shape rounded_box(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
        const float dx = std::fabs(x - cx) - hx, dy = std::fabs(y - cy) - hy;
        const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - r;
    };
}
Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Shape ring(float cx, float cy, float r, float t) {
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - t / 2; };
}
Shape segment(float ax, float ay, float bx, float by, float t) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        const float k = sat((px * dx + py * dy) / (dx * dx + dy * dy));
        return std::hypot(px - dx * k, py - dy * k) - t / 2;
    };
}
Shape unite(std::vector<Shape> s) {
    return [s](float x, float y) {
        float d = 1e9f;
        for (const Shape& f : s) d = std::min(d, f(x, y));
        return d;
    };
}
Shape cut(Shape a, Shape b) {
    return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Shape moved(Shape a, float dx, float dy) {
    return [a, dx, dy](float x, float y) { return a(x - dx, y - dy); };
}

// Paints colour(x, y) where the shape is, with soft edges; marks the element's coverage.
void paint(Canvas& c, const Shape& s, const std::function<C(float, float)>& colour, float alpha = 1.0f,
           bool covers = true) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const float a = sat(0.5f - s(fx, fy)) * alpha;
            if (a <= 0) continue;
            C& p = c.at(x, y);
            p = mix(p, colour(fx, fy), a);
            float& cv = c.cover[size_t(y) * size_t(c.w) + size_t(x)];
            if (covers) cv = std::max(cv, sat(0.5f - s(fx, fy)));
        }
}
void paint(Canvas& c, const Shape& s, C colour, float alpha = 1.0f, bool covers = true) {
    paint(c, s, [colour](float, float) { return colour; }, alpha, covers);
}

// Value noise for the wood.
float hashf(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return float(h >> 8) / 16777216.0f;
}
float vnoise(float x, float y, uint32_t seed) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = hashf(ix, iy, seed), b = hashf(ix + 1, iy, seed), c = hashf(ix, iy + 1, seed),
                d = hashf(ix + 1, iy + 1, seed);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}
float fbm(float x, float y, uint32_t seed) {
    float v = 0, amp = 0.5f;
    for (int o = 0; o < 4; ++o, x *= 2.03f, y *= 2.03f, amp *= 0.5f) v += amp * vnoise(x, y, seed + uint32_t(o));
    return v;
}

// ---- Layout --------------------------------------------------------------------------------

constexpr int kW = 880, kH = 664;
constexpr int kGameX = 16, kGameY = 52, kGameW = 847, kGameH = 528;
constexpr int kBarY = 596;  // top of the buttons along the bottom
constexpr int kBtn = 48;
constexpr int kDispW = 116, kDispH = 48;

struct Place {
    const char* name;
    int x, y;
    const char* tip;
};
const Place kButtons[] = {
    {"exit", kW - 44, 8, "終了"},
    {"start", 20, kBarY, "始めから\\nやり直し"},
    {"view", 76, kBarY, "一覧から\\n選択"},
    {"num_dn", 300, kBarY, "ピースを\\n減らす"},
    {"num_up", 300 + kBtn + 8 + kDispW + 8, kBarY, "ピースを\\n増やす"},
    {"sz_dn", 560, kBarY, "画像を\\n小さく"},
    {"sz_up", 560 + kBtn + 8 + kDispW + 8, kBarY, "画像を\\n大きく"},
};
constexpr int kNumX = 300 + kBtn + 8, kSzX = 560 + kBtn + 8;
const int kNumValues[] = {4, 10, 20, 50, 100, 150, 200, 300, 400, 600};
const int kSzValues[] = {0, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

const C kWoodDark = hex(0x3B2416), kWoodLight = hex(0x7A4B2A), kIvory = hex(0xF3E9D2), kInk = hex(0x3A2A1E);
const C kGold = hex(0xE8B04A);

// ---- The background --------------------------------------------------------------------------

C wood(float x, float y) {
    const float warp = fbm(x * 0.004f, y * 0.02f, 7) * 9.0f;
    const float grain = 0.5f + 0.5f * std::sin((y * 0.11f + warp) * 2.1f);
    const float fine = vnoise(x * 0.5f, y * 3.0f, 11);
    return mix(kWoodDark, kWoodLight, sat(0.25f + 0.45f * grain + 0.2f * fine));
}

// The letters of the title, as strokes: p e l t o.
Shape logo(float x0, float base, float s) {
    const float t = 0.22f * s, xh = 0.55f * s, r = xh / 2;
    std::vector<Shape> parts;
    float x = x0;
    parts.push_back(segment(x, base - xh, x, base + 0.35f * s, t));  // p
    parts.push_back(ring(x + r, base - r, r, t));
    x += 2 * r + 0.3f * s;
    const Shape e_ring = ring(x + r, base - r, r, t);  // e: a ring open at the lower right
    parts.push_back(cut(e_ring, [=](float px, float py) {
        return std::max(std::max(x + r - px, base - r + t / 2 - py), py - base + r * 0.15f);
    }));
    parts.push_back(segment(x + t / 2, base - r, x + 2 * r - t / 2, base - r, t * 0.8f));
    x += 2 * r + 0.3f * s;
    parts.push_back(segment(x, base - 0.95f * s, x, base, t));  // l
    x += 0.35f * s;
    parts.push_back(segment(x + 0.12f * s, base - 0.85f * s, x + 0.12f * s, base, t));  // t
    parts.push_back(segment(x - 0.05f * s, base - xh, x + 0.35f * s, base - xh, t * 0.8f));
    x += 0.55f * s;
    parts.push_back(ring(x + r, base - r, r, t));  // o
    return unite(parts);
}

// A puzzle piece: a square with a knob on its top and right, a hole on its left.
Shape piece(float cx, float cy, float s) {
    const float h = s / 2, k = s * 0.2f;
    return cut(unite({rounded_box(cx - h, cy - h, cx + h, cy + h, s * 0.08f), circle(cx, cy - h, k),
                      circle(cx + h, cy, k)}),
               circle(cx - h, cy, k));
}

Canvas background() {
    Canvas c(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) c.at(x, y) = wood(float(x), float(y));
    // The title strip: a darker band with a thin gold line below it.
    paint(c, rounded_box(6, 4, kW - 6, 46, 8), hex(0x24160D), 0.55f);
    paint(c, segment(16, 47.5f, kW - 16, 47.5f, 1.0f), kGold, 0.6f);
    paint(c, moved(logo(60, 33, 28), 1.5f, 1.5f), hex(0x120A05), 0.6f);
    paint(c, logo(60, 33, 28), kIvory);
    // An inset groove around the board and a bevel that catches the light.
    const float gx0 = kGameX - 4.5f, gy0 = kGameY - 4.5f, gx1 = kGameX + kGameW + 5.5f, gy1 = kGameY + kGameH + 5.5f;
    paint(c, rounded_box(gx0 - 3, gy0 - 3, gx1 + 3, gy1 + 3, 6), hex(0x1A0F08), 0.35f);
    paint(c, rounded_box(gx0, gy0, gx1, gy1, 4), hex(0x140B05));
    paint(c, segment(gx0 + 4, gy1 + 1.5f, gx1 - 4, gy1 + 1.5f, 1.0f), hex(0xC08A5A), 0.6f);
    // The bottom bar: a soft darker panel under the buttons, and gold rules beside the displays.
    paint(c, rounded_box(10, kBarY - 8, kW - 10, kH - 6, 10), hex(0x24160D), 0.4f);
    for (int gx : {kNumX, kSzX}) paint(c, rounded_box(float(gx - 62), kBarY - 4.0f, float(gx + kDispW + 62), kBarY + kBtn + 4.0f, 12), kGold, 0.18f);
    return c;
}

// ---- Elements --------------------------------------------------------------------------------

// An element of w x h at (x, y): the background under it, then what draw paints; pixels the
// element does not touch become pure white (see-through).
void element(const Canvas& bg, const std::string& file, int x, int y, int w, int h,
             const std::function<void(Canvas&)>& draw) {
    Canvas c(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) c.at(i, j) = bg.px[size_t(y + j) * size_t(bg.w) + size_t(x + i)];
    draw(c);
    BitMap bm(0, w, h, "gen_skin", __LINE__);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const C p = c.at(i, j);
            auto byte = [](float v) { return uint32_t(std::clamp(v * 255.0f + 0.5f, 1.0f, 254.0f)); };
            const bool clear = c.cover[size_t(j) * size_t(w) + size_t(i)] <= 0.0f;
            bm.row(j)[i] = clear ? 0xFFFFFFu : (byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b));
        }
    if (!bmpsave(file, bm, 0, 0, 0, 0)) {
        std::fprintf(stderr, "gen_skin: cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

// The icon of a button, centred on (cx, cy).
Shape icon(const std::string& name, float cx, float cy) {
    if (name == "exit") return unite({segment(cx - 6, cy - 6, cx + 6, cy + 6, 3.2f), segment(cx - 6, cy + 6, cx + 6, cy - 6, 3.2f)});
    if (name == "start") {
        // A circling arrow: three quarters of a ring, its head at the top pointing right.
        const Shape arc = cut(ring(cx, cy + 1, 10, 3.4f), [=](float x, float y) { return std::max(cx - x, y - cy - 1); });
        return unite({arc, [=](float x, float y) {
                          const float px = x - (cx - 1), py = y - (cy - 9);
                          return std::max({-px - 1, px - 7 + std::fabs(py) * 1.1f, std::fabs(py) - 7});
                      }});
    }
    if (name == "view") {
        std::vector<Shape> tiles;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) tiles.push_back(rounded_box(cx + i * 8.5f - 3.5f, cy + j * 8.5f - 3.5f, cx + i * 8.5f + 3.5f, cy + j * 8.5f + 3.5f, 1.2f));
        return unite(tiles);
    }
    const bool up = name.find("_up") != std::string::npos;
    const float dir = up ? 1.0f : -1.0f;
    // A triangle pointing up or down.
    return [=](float x, float y) {
        const float px = std::fabs(x - cx), py = (y - cy) * dir;
        return std::max(py - 6, (px * 0.87f + (-py) * 0.5f) - 3.5f) - 0.5f;
    };
}

void button(const Canvas& bg, const std::string& dir, const Place& p) {
    const bool exit = std::string(p.name) == "exit";
    const int size = exit ? 32 : kBtn;
    for (int state = 0; state < 3; ++state) {
        const std::string file = dir + "/skin/" + p.name + "_" + std::to_string(state) + ".bmp";
        element(bg, file, p.x, p.y, size, size, [&](Canvas& c) {
            const float s = float(size), press = state == 2 ? 1.0f : 0.0f;
            const Shape body = exit ? circle(s / 2, s / 2 + press, s / 2 - 2.5f) : rounded_box(3, 3 + press, s - 3, s - 3 + press, 10);
            const Shape shadow = exit ? circle(s / 2 + 1, s / 2 + 2, s / 2 - 2.5f) : rounded_box(4, 5, s - 2, s - 1, 10);
            if (state != 2) paint(c, shadow, hex(0x0A0502), 0.5f);
            if (state == 1) paint(c, exit ? circle(s / 2, s / 2, s / 2 - 0.5f) : rounded_box(0.5f, 0.5f, s - 0.5f, s - 0.5f, 12), kGold, 0.8f);
            C top = exit ? hex(0xD8513E) : kIvory, bottom = exit ? hex(0x8E2418) : hex(0xCDBB96);
            if (state == 1) top = top * 1.06f, bottom = mix(bottom, kGold, 0.35f);
            if (state == 2) top = top * 0.82f, bottom = bottom * 0.8f;
            paint(c, body, [&](float, float y) { return mix(top, bottom, sat(y / s)); });
            const C ink = exit ? kIvory : (state == 1 ? hex(0x6A3A12) : kInk);
            paint(c, icon(p.name, s / 2, s / 2 + press), ink);
        });
    }
}

// Seven segments a..g of a digit in the box (x, y, w, h).
Shape seven(int segs, float x, float y, float w, float h, float t) {
    const float l = x + t / 2, r = x + w - t / 2, top = y + t / 2, mid = y + h / 2, bot = y + h - t / 2, g = t * 0.7f;
    const Shape s[7] = {segment(l + g, top, r - g, top, t), segment(r, top + g, r, mid - g, t), segment(r, mid + g, r, bot - g, t),
                        segment(l + g, bot, r - g, bot, t), segment(l, mid + g, l, bot - g, t), segment(l, top + g, l, mid - g, t),
                        segment(l + g, mid, r - g, mid, t)};
    std::vector<Shape> on;
    for (int i = 0; i < 7; ++i)
        if (segs & (1 << i)) on.push_back(s[i]);
    if (on.empty()) return [](float, float) { return 1e9f; };
    return unite(on);
}
constexpr int kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void display(const Canvas& bg, const std::string& dir, const char* name, int x, int value) {
    const std::string file = dir + "/skin/" + name + "_" + std::to_string(value) + ".bmp";
    const bool num = std::string(name) == "num";
    element(bg, file, x, kBarY, kDispW, kDispH, [&](Canvas& c) {
        const float w = kDispW, h = kDispH;
        paint(c, rounded_box(1, 1, w - 1, h - 1, 9), hex(0x1A0F08));
        paint(c, rounded_box(4, 4, w - 4, h - 4, 6), [&](float, float y) { return mix(hex(0x2B1A0C), hex(0x160C05), sat(y / h)); });
        // The icon: a puzzle piece for the piece count, two corner arrows for the picture's size.
        const C amber = hex(0xFFB43C), ghost = hex(0x3A2610);
        if (num) {
            paint(c, piece(21, 25, 13), amber);
        } else {
            paint(c, rounded_box(12, 14, 30, 34, 2), amber, 1.0f);
            paint(c, rounded_box(15, 17, 27, 31, 1), hex(0x1F1208));
            paint(c, segment(17, 29, 26, 20, 2.2f), amber);
            paint(c, segment(26, 20, 21.5f, 20, 2.2f), amber);
            paint(c, segment(26, 20, 26, 24.5f, 2.2f), amber);
        }
        // Four digit places, right-aligned; unlit segments show faintly as on a real display.
        const std::string text = !num && value == 0 ? std::string("1:1") : std::to_string(value);
        const float dw = 14, dh = 26, gap = 4.5f, t = 3.2f, right = w - 10;
        float cx = right;
        for (int k = 0; k < 4; ++k) {
            const float dx = cx - dw;
            paint(c, seven(0x7F, dx, 11, dw, dh, t), ghost, 0.7f);
            cx = dx - gap;
        }
        cx = right;
        for (size_t k = text.size(); k-- > 0;) {
            const char ch = text[k];
            if (ch == ':') {
                paint(c, unite({circle(cx - 3, 19, 1.9f), circle(cx - 3, 31, 1.9f)}), amber);
                cx -= 6;
                continue;
            }
            const float dx = cx - dw;
            paint(c, seven(kDigits[ch - '0'], dx, 11, dw, dh, t), amber);
            cx = dx - gap;
        }
    });
}

void write_text(const std::string& file, const std::string& text) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "gen_skin: cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

std::string description() {
    std::string t =
        "# pelto のスキン（ウィンドウの絵）\n"
        "# 名前 x y と続けます。ボタンは 名前_0.bmp（通常）、_1（ポインタが乗った時）、_2（押した時）、\n"
        "# 表示は 名前_値.bmp の絵を skin フォルダに置きます。白 (255,255,255) は透けて見えます。\n"
        "# ボタンの最後の語はヒントの文字で、\\n で改行します。\n"
        "# game は盤の x y 幅 高さです。win の絵からはみ出る分は切り詰めます。\n";
    t += "win 0 0\n";
    t += "game " + std::to_string(kGameX) + " " + std::to_string(kGameY) + " " + std::to_string(kGameW) + " " +
         std::to_string(kGameH) + "\n";
    t += "fix_a 20 10 飾り\n";
    for (const Place& p : kButtons) t += std::string(p.name) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + p.tip + "\n";
    t += "num " + std::to_string(kNumX) + " " + std::to_string(kBarY) + " 10";
    for (int v : kNumValues) t += " " + std::to_string(v);
    t += " ピース数\nsz " + std::to_string(kSzX) + " " + std::to_string(kBarY) + " 10";
    for (int v : kSzValues) t += " " + std::to_string(v);
    t += " 画像の大きさ\n/end\n";
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_skin GAME_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir + "/skin");
    std::filesystem::create_directories(dir + "/SKIN");
    const Canvas bg = background();
    // The background covers everything: no pixel of it is see-through.
    element(bg, dir + "/skin/win_0.bmp", 0, 0, kW, kH, [](Canvas& c) { std::fill(c.cover.begin(), c.cover.end(), 1.0f); });
    element(bg, dir + "/skin/fix_a_0.bmp", 20, 10, 30, 30, [](Canvas& c) {
        paint(c, piece(15.5f, 16.5f, 17), hex(0x120A05), 0.5f);
        paint(c, piece(14.5f, 15.5f, 17), [](float, float y) { return mix(hex(0xF5C964), hex(0xB57A22), sat((y - 4) / 24)); });
    });
    for (const Place& p : kButtons) button(bg, dir, p);
    for (int v : kNumValues) display(bg, dir, "num", kNumX, v);
    for (int v : kSzValues) display(bg, dir, "sz", kSzX, v);
    write_text(dir + "/SKIN/SKIN.TXT", description());
    return 0;
}
