// The background image: what the desk shows where no piece lies.
#include "presentation/background.h"
#include "base/i18n.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "construction/cut.h"
#include "construction/cutline.h"
#include "presentation/scene.h"
#include "presentation/colour.h"
#include "presentation/desk.h"
#include "base/host.h"
#include "base/paths.h"
#include "base/trace.h"

namespace {

constexpr const char* kTrace = "desk";
constexpr const char* kMod = "desk";

// Positions computed from the view offset are kept well inside the int range; the blits clip
// whatever lies beyond the background image.
constexpr int64_t kFar = int64_t(1) << 30;
int to_int(int64_t v) { return int(std::clamp(v, -kFar, kFar)); }

// The board's client rectangle: from the board window while it exists, else as last recorded.
Rect board_client(const Scene& g) { return g.win ? g.win->client_rect() : g.desk.client; }

// View offset plus drag offset: the desk point at the board's client origin.
Point view_shift(const Scene& g) {
    return Point{to_int(int64_t(g.desk.view.x) + g.desk.drag.x), to_int(int64_t(g.desk.view.y) + g.desk.drag.y)};
}

// The phase of the tiling on one axis: the remainder of the offset by the tile size, taken
// towards zero as a floating remainder and then made non-negative.
int tile_phase(int offset, int size) {
    double p = std::fmod(double(offset), double(size));
    if (p < 0) p += size;
    return int(p);
}

// Tiles pic over the whole background so that background pixel (x, y) shows picture pixel
// ((x + px) mod w, (y + py) mod h), with (px, py) the phase of the view offset. This is the same
// as copying the w x h block at (px, py) of a picture made of four copies of pic to every multiple
// of (w, h), row by row and without building that four-fold picture, whose size the background
// file would decide.
void tile_picture(BitMap& back, const BitMap& pic, Point shift) {
    const int w = pic.width(), h = pic.height();
    const int px = tile_phase(shift.x, w), py = tile_phase(shift.y, h);
    const int bw = back.width();
    for (int y = 0, sy = py; y < back.height(); ++y, sy = sy + 1 == h ? 0 : sy + 1) {
        const uint32_t* src = pic.row(sy);
        uint32_t* out = back.row(y);
        int x = std::min(w - px, bw);
        std::copy_n(src + px, x, out);
        for (; x < bw; x += w) std::copy_n(src, std::min(w, bw - x), out + x);
    }
}

// Copies the whole background image into the desk image and, with redisplay, draws the puzzle's
// pieces over it and repaints the board. Without a puzzle drawn into the desk image (none, or one
// a presenter shows) the copy waits until such a puzzle starts; the board shows the background
// itself meanwhile.
void show_background(Scene& g, bool redisplay) {
    renderer(g).take_background(g);
    if (!redisplay) return;
    // In presenter mode the redraw goes to the presenter instead: the pieces when a puzzle
    // exists, else the back buffer restored from the background.
    if (g.jig) jig_disp(g, nullptr);
    if (g.win) g.win->repaint_now();
}

// Fades n pixel words (0x00RRGGBB) in place. Pictures repeat their colours a lot, and the
// conversion takes trigonometric functions, so each result is kept in a small direct-mapped
// table keyed by the colour: the same colour always gives the same result, so the table changes
// nothing but the time taken.
void fade_pixels(uint32_t* px, size_t n, const std::array<double, 6>& k) {
    constexpr int kBits = 16;
    constexpr uint64_t kEmpty = ~uint64_t(0);  // no 24-bit colour has this key
    std::vector<uint64_t> memo(size_t(1) << kBits, kEmpty);
    const Fader fade(k);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t key = px[i] & 0xFFFFFFu;
        uint64_t& slot = memo[(key * 0x9E3779B1u) >> (32 - kBits)];
        if (uint32_t(slot >> 32) != key) {
            const COLORREF out = fade(pixel_to_colorref(key));
            slot = uint64_t(key) << 32 | colorref_to_pixel(out);
        }
        px[i] = uint32_t(slot);
    }
}

constexpr int64_t kKeptPicturePixels = int64_t(1) << 22;  // 16 MiB of pixels

// The background picture named by the setting, read from its file unless the same file was read
// before (same resolved path, size and modification time); null when it cannot be read.
const BitMap* background_picture(Desk& d, const std::string& setting, std::unique_ptr<BitMap>& own) {
    Desk::BackPicture& bp = d.back_pic;
    const std::string path = resolve_path(setting);
    std::error_code e1, e2;
    const auto size = std::filesystem::file_size(path, e1);
    const auto mtime = std::filesystem::last_write_time(path, e2);
    const int64_t ns = e2 ? 0 : int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(mtime.time_since_epoch()).count());
    if (!e1 && !e2 && bp.pic && bp.name == setting && bp.path == path && bp.size == int64_t(size) && bp.mtime == ns)
        return bp.pic.get();
    bp = Desk::BackPicture{};
    auto pic = std::make_unique<BitMap>(0, 1, 1, kMod, __LINE__);
    std::string name = setting;  // the loader upper-cases the extension of what it gets
    if (!pic->load(name, kMod, __LINE__) || !pic->has_picture()) return nullptr;
    // A picture the size of a photo is not kept: it would hold its memory for the whole game.
    // Nor is a file that could not be recognised again. Such a picture lives in `own`.
    if (e1 || e2 || int64_t(pic->width()) * pic->height() > kKeptPicturePixels) {
        own = std::move(pic);
        return own.get();
    }
    bp = Desk::BackPicture{setting, path, int64_t(size), ns, std::move(pic)};
    return bp.pic.get();
}

}  // namespace

void render_background(Scene& g, bool redisplay) {
    if (g.settings.back_type == BACK_COLOUR)
        backrgb(g, false, redisplay);
    else
        backimg(g, redisplay);
}

int backrgb(Scene& g, bool chooser, bool redisplay) {
    trace_line(kTrace, "backrgb start\n");
    Settings& s = g.settings;
    if (chooser) {
        uint32_t colour = s.back_color;
        if (!host().choose_colour(nullptr, colour)) {
            trace_line(kTrace, "backrgb end\n");
            return 0;
        }
        s.back_color = colour & 0xFFFFFFu;
    }
    Desk& d = g.desk;
    if (d.image && d.back) {
        d.back->pat_blt(0, 0, d.back->width(), d.back->height(), s.back_color, kMod, __LINE__);
        if (s.show_picture) picture_backdrop(g);
        show_background(g, redisplay);
    }
    trace_line(kTrace, "backrgb end\n");
    return 1;
}

int backimg(Scene& g, bool redisplay) {
    trace_line(kTrace, "backimg start\n");
    Settings& s = g.settings;
    Desk& d = g.desk;
    if (d.image && d.back) {
        BitMap& back = *d.back;
        back.pat_blt(0, 0, back.width(), back.height(), s.back_color, kMod, __LINE__);
        if (s.back_type == BACK_TILED || s.back_type == BACK_CENTRED) {
            std::unique_ptr<BitMap> own;
            const BitMap* loaded = background_picture(d, s.back_img, own);
            if (!loaded) {
                // A background picture that went missing or is damaged is no reason to end the
                // game: the single colour already lies there, and it stays the background.
                host().message_box(nullptr, tr("背景画像が読み込めません。\n単一色の背景にします。"), tr("pelto 通知"), MB_OK);
                s.back_type = BACK_COLOUR;
            } else if (s.back_type == BACK_TILED) {
                tile_picture(back, *loaded, view_shift(g));
            } else {
                const Rect c = board_client(g);
                const Point v = view_shift(g);
                const BitMap& pic = *loaded;
                const int64_t x = int64_t(c.width() / 2) + v.x - pic.width() / 2;
                const int64_t y = int64_t(c.height() / 2) + v.y - pic.height() / 2;
                back.bit_blt(to_int(x), to_int(y), pic.width(), pic.height(), pic, 0, 0, SRCCOPY, kMod, __LINE__);
            }
        }
        if (s.show_picture) picture_backdrop(g);
        show_background(g, redisplay);
    }
    trace_line(kTrace, "backimg end\n");
    return 1;
}

void picture_backdrop(Scene& g) {
    Desk& d = g.desk;
    if (!d.back || !g.jig || !g.jig->picture || !g.jig->picture->has_picture()) return;
    const Settings& s = g.settings;
    const BitMap& pic = *g.jig->picture;
    const int w = pic.width(), h = pic.height();

    BitMap dib(2, w, h, kMod, __LINE__);
    dib.bit_blt(0, 0, w, h, pic, 0, 0, SRCCOPY, kMod, __LINE__);
    fade_pixels(dib.get_bits(kMod, __LINE__), size_t(w) * size_t(h), s.picture_fade);
    if (s.show_picture_lines) jig_line_disp(*g.jig, dib, g.line_colour, s.line_num);

    // The view offset is subtracted here, while the centred background picture adds it: the
    // backdrop is meant to stay with the desk when the background is read in window
    // coordinates (the presenter's back buffer).
    const Rect c = board_client(g);
    const Point v = view_shift(g);
    const int64_t x = int64_t(c.width() / 2) - w / 2 - v.x;
    const int64_t y = int64_t(c.height() / 2) - h / 2 - v.y;
    d.back->bit_blt(to_int(x), to_int(y), w, h, dib, 0, 0, SRCCOPY, kMod, __LINE__);
}

void jig_line_disp(const PuzzleCore& pz, BitMap& target, COLORREF colour, int n) {
    // A Bezier chain needs 3m + 1 points, within the points a line holds.
    n = usable_line_num(n);
    target.set_pen(colour, 1, kMod, __LINE__);
    const int64_t cells = std::clamp<int64_t>(int64_t(pz.w_num) * pz.h_num, 0, kMaxCells);
    for (int64_t i = 0; i < cells; ++i) {
        const Cell& cell = pz.pi[size_t(i)];
        for (const auto* line : {&cell.left, &cell.top, &cell.right, &cell.bottom})
            target.poly_bezier(line->data(), n, kMod, __LINE__);
    }
}

void rerender_background(Scene& g) {
    render_background(g, true);
    if (g.win) g.win->invalidate();
}

bool line_colour_key(Scene& g, char key) {
    COLORREF c;
    switch (key) {
    case 'R': c = rgb(255, 0, 0); break;
    case 'G': c = rgb(0, 255, 0); break;
    case 'B': c = rgb(0, 0, 255); break;
    case 'W': c = rgb(255, 255, 255); break;
    case 'Z': c = rgb(0, 0, 0); break;
    default: return false;
    }
    g.line_colour = c;
    // The lines are only on the background when the backdrop is shown with them.
    if (g.settings.show_picture && g.settings.show_picture_lines) rerender_background(g);
    return true;
}
