// The desk: its two bitmaps, the near-black and near-white probe, composing pieces into the desk
// image (with pure white left out), and what the board paints where.
#include "presentation/desk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "construction/piece.h"
#include "graphics/ddbase.h"
#include "graphics/glapi.h"
#include "presentation/scene.h"
#include "presentation/background.h"
#include "presentation/renderer.h"
#include "base/trace.h"

namespace {

constexpr const char* kTrace = "desk";
constexpr const char* kMod = "desk";
constexpr uint32_t kRgbMask = 0xFFFFFFu;
constexpr uint32_t kSeeThrough = 0xFFFFFFu;  // pure white: outside the piece

// The darkest grey that the desk image keeps apart from pure black: grey levels are written to
// pixel (0, 0) from 0 upwards until one reads back as something other than black.
COLORREF probe_near_black(BitMap& bm) {
    COLORREF last = 0;
    for (uint32_t g = 0; g < 255; ++g) {
        bm.set_pixel(0, 0, rgb(g, g, g));
        last = bm.get_pixel(0, 0);
        if (last != 0) break;
    }
    return last;
}

// The brightest grey that the desk image keeps apart from pure white, probed downwards.
COLORREF probe_near_white(BitMap& bm) {
    const COLORREF white = rgb(255, 255, 255);
    COLORREF last = white;
    for (int g = 255; g >= 0; --g) {
        bm.set_pixel(0, 0, rgb(uint32_t(g), uint32_t(g), uint32_t(g)));
        last = bm.get_pixel(0, 0);
        if (last != white) break;
    }
    return last;
}

// One axis of a block transfer clipped to both pictures, as BitMap::bit_blt clips: the span
// [pos, pos + len) of the destination (0 .. dst_limit) reads [spos, spos + len) of the source
// (0 .. src_limit). Gives the clipped start in both and the remaining length (0: nothing).
struct Span {
    int64_t dst = 0, src = 0, len = 0;
};
Span clip_axis(int64_t pos, int64_t spos, int64_t len, int64_t dst_limit, int64_t src_limit) {
    const int64_t skip = std::max({int64_t(0), -pos, -spos});
    Span s{pos + skip, spos + skip, 0};
    const int64_t end = std::min({pos + len, dst_limit, s.dst + (src_limit - s.src)});
    s.len = std::max<int64_t>(0, end - s.dst);
    return s;
}

// Copies rectangle r of src into the desk image at the same place.
void copy_rect(BitMap& dst, const BitMap& src, const Rect& r, int line) {
    dst.bit_blt(r.left, r.top, r.width(), r.height(), src, r.left, r.top, SRCCOPY, kMod, line);
}

}  // namespace

void Desk::set_zoom(int32_t percent) {
    zoom.percent = usable_zoom(percent);
    zoom_num = zoom.num();
    zoom_den = zoom.den();
}

void Desk::clamp_view(const Rect& board_client) {
    const int32_t max_x = std::max(0, desk_w - zoom.desk_length(board_client.width()));
    const int32_t max_y = std::max(0, desk_h - zoom.desk_length(board_client.height()));
    view.x = std::clamp(view.x, 0, max_x);
    view.y = std::clamp(view.y, 0, max_y);
}

Size2 desk_size(const Settings& s, int screen_w, int screen_h) {
    int64_t w = screen_w, h = screen_h;
    // Only desk_w decides whether the settings count; a size that would leave no desk at all
    // counts as not set.
    if (s.desk_w != 0 && s.desk_w >= 1 && s.desk_h >= 1) {
        w = s.desk_w;
        h = s.desk_h;
    }
    return Size2{int32_t(std::clamp<int64_t>(w, 1, kMaxDeskSide)),
                 int32_t(std::clamp<int64_t>(h, 1, kMaxDeskSide))};
}

void init_window(Scene& g, int screen_w, int screen_h) {
    trace_line(kTrace, "init_window start\n");
    Desk& d = g.desk;
    const Size2 size = desk_size(g.settings, screen_w, screen_h);
    d.desk_w = size.w;
    d.desk_h = size.h;
    d.view = Point{0, 0};
    // A stored zoom that is no step shows 100 %, and 100 is what the settings keep from now on.
    d.set_zoom(g.settings.zoom);
    g.settings.zoom = d.zoom.percent;
    d.screen = Size2{std::max(screen_w, 0), std::max(screen_h, 0)};
    d.image = std::make_unique<BitMap>(0, d.desk_w, d.desk_h, kMod, __LINE__);
    d.back = std::make_unique<BitMap>(0, d.desk_w, d.desk_h, kMod, __LINE__);

    // The picture's pure black and pure white become these greys before cutting; they are read
    // from a bitmap of the desk image's kind so that they are the greys the desk really keeps
    // apart (one of its own, so that the desk image stays untouched until it is drawn into).
    BitMap probe(d.image->bit_type(), 1, 1, kMod, __LINE__);
    d.near_black = probe_near_black(probe);
    d.near_white = probe_near_white(probe);

    render_background(g, false);
    trace_line(kTrace, "init_window end\n");
}

void finish_window(Scene& g) {
    trace_line(kTrace, "finish_window start\n");
    g.desk.image.reset();
    g.desk.back.reset();
    trace_line(kTrace, "finish_window end\n");
}

void refresh_image(Desk& d) {
    if (!d.image_stale || !d.image || !d.back) return;
    copy_rect(*d.image, *d.back, Rect{0, 0, d.image->width(), d.image->height()}, __LINE__);
    d.image_stale = false;
}

void copy_background(Desk& d) {
    d.image_stale = true;
    refresh_image(d);
}

// Every source pixel that is not pure white replaces the desk pixel; pure white leaves the desk
// as it was. This is the result of the classic two-pass method (desk OR an inverted mask of the
// source's white, then desk AND the source), done in one pass over the rows.
void mask_blt(Desk& d, int x, int y, int w, int h, const BitMap& s, int sx, int sy) {
    if (!d.image || w <= 0 || h <= 0) return;
    refresh_image(d);
    BitMap& dst = *d.image;
    const Span cx = clip_axis(x, sx, w, dst.width(), s.width());
    const Span cy = clip_axis(y, sy, h, dst.height(), s.height());
    if (cx.len <= 0 || cy.len <= 0) return;
    const int n = int(cx.len);

    // A source that is the desk image itself is read from a copy, so no row is read after it
    // was written.
    std::vector<uint32_t> copy;
    if (&s == &dst) {
        copy.resize(size_t(n) * size_t(cy.len));
        for (int64_t j = 0; j < cy.len; ++j)
            std::copy_n(s.row(int(cy.src + j)) + cx.src, n, copy.data() + size_t(j) * size_t(n));
    }
    for (int64_t j = 0; j < cy.len; ++j) {
        const uint32_t* src = copy.empty() ? s.row(int(cy.src + j)) + cx.src : copy.data() + size_t(j) * size_t(n);
        uint32_t* out = dst.row(int(cy.dst + j)) + cx.dst;
        for (int i = 0; i < n; ++i) {
            const uint32_t p = src[i] & kRgbMask;
            out[i] = p == kSeeThrough ? out[i] : p;
        }
    }
}

Rect piece_disp(Scene& g, const Piece& p, const Rect* k) { return renderer(g).draw_piece(g, p, k); }

Rect compose_piece(Desk& d, const Piece& p, const Rect* k) {
    if (!p.rot) glapi_error("PIECE", __LINE__, "Piece::disp pointer of rot is NULL", 0);
    const BitMap& rot = *p.rot;
    // rot holds only the part of the piece's frame at rot_at; the rest is see-through.
    if (!k) {
        mask_blt(d, p.R.left, p.R.top, p.width, p.height, rot, -p.rot_at.x, -p.rot_at.y);
        return Rect{};
    }
    const Rect i = rect_and(p.R, *k);
    if (!i.empty())
        mask_blt(d, i.left, i.top, i.width(), i.height(), rot, i.left - p.R.left - p.rot_at.x,
                 i.top - p.R.top - p.rot_at.y);
    return i;
}

// Pieces are drawn in table order, so later entries cover earlier ones: the table order is the
// stacking order. Entries not cut yet hold no piece and are passed over, so a redraw during the
// cutting phase shows the pieces cut so far.
void jig_disp(Scene& g, const Rect* r) {
    trace_line(kTrace, "Jig::disp start\n");
    renderer(g).redraw(g, r);
    trace_line(kTrace, "Jig::disp end\n");
}

void compose_desk(Scene& g, const Rect* r) {
    Desk& d = g.desk;
    if (!d.image || !d.back) return;
    refresh_image(d);
    if (r) copy_rect(*d.image, *d.back, *r, __LINE__);
    if (!g.jig) return;
    const int32_t n = std::clamp(g.jig->pmax, 0, kMaxPieces);
    for (int32_t i = 0; i < n; ++i) {
        const Piece* p = g.jig->pg[size_t(i)].p.get();
        if (p) compose_piece(d, *p, r);
    }
}

void erase_under(Desk& d, const Rect& r) {
    refresh_image(d);
    if (d.image && d.back) copy_rect(*d.image, *d.back, r, __LINE__);
}

DeskPaint desk_paint_plan(const Scene& g, const Rect& invalid) {
    DeskPaint out;
    out.fill = g.settings.back_color;
    if (invalid.left >= invalid.right || invalid.top >= invalid.bottom) return out;
    const Desk& d = g.desk;
    const int64_t ox = int64_t(d.view.x) + d.drag.x, oy = int64_t(d.view.y) + d.drag.y;
    const int64_t dw = d.image ? d.image->width() : 0, dh = d.image ? d.image->height() : 0;
    // The desk image in client coordinates, cut to the invalid rectangle.
    const int64_t il = std::max<int64_t>(invalid.left, -ox), ir = std::min<int64_t>(invalid.right, dw - ox);
    const int64_t it = std::max<int64_t>(invalid.top, -oy), ib = std::min<int64_t>(invalid.bottom, dh - oy);
    if (il >= ir || it >= ib) {
        out.outside[out.n_outside++] = invalid;
        return out;
    }
    out.dst = Point{int32_t(il), int32_t(it)};
    out.src = Rect{int32_t(il + ox), int32_t(it + oy), int32_t(ir + ox), int32_t(ib + oy)};
    // Bands above and below the desk take the invalid rectangle's whole width; the bands left
    // and right of it take only the rows the desk covers, so no client pixel is painted twice.
    auto add = [&out](int64_t l, int64_t t, int64_t r, int64_t b) {
        if (l < r && t < b) out.outside[out.n_outside++] = Rect{int32_t(l), int32_t(t), int32_t(r), int32_t(b)};
    };
    add(invalid.left, invalid.top, invalid.right, it);
    add(invalid.left, ib, invalid.right, invalid.bottom);
    add(invalid.left, it, il, ib);
    add(ir, it, invalid.right, ib);
    return out;
}

// ---- what the background was rendered for ----

namespace {
Rect board_client(const Scene& g) { return g.win ? g.win->client_rect() : g.desk.client; }

Desk::BackKey background_key(const Scene& g) {
    Desk::BackKey k;
    const Settings& s = g.settings;
    k.puzzle = g.jig && g.jig->picture ? g.jig->serial : 0;
    k.back_type = s.back_type;
    k.line_num = s.line_num;
    k.show_picture = s.show_picture;
    k.show_picture_lines = s.show_picture_lines;
    k.back_color = s.back_color;
    k.line_colour = g.line_colour;
    for (size_t i = 0; i < 6; ++i) k.picture_fade[i] = s.picture_fade[i];
    k.back_img = s.back_img;
    // A single colour without the backdrop looks the same wherever the view is.
    if (s.back_type != BACK_COLOUR || s.show_picture) {
        k.shift = Point{g.desk.view.x + g.desk.drag.x, g.desk.view.y + g.desk.drag.y};
        k.client = board_client(g);
    }
    k.desk = Size2{g.desk.desk_w, g.desk.desk_h};
    return k;
}

}  // namespace

void note_background_rendered(Scene& g) {
    g.desk.back_key = background_key(g);
    g.desk.back_key_valid = true;
}

bool background_current(const Scene& g) {
    return g.desk.back_key_valid && g.desk.back_key == background_key(g);
}

bool piece_export(Scene& g, int i, const std::string& file, int* error) {
    if (error) *error = 0;
    if (!g.jig || i < 0 || i >= std::min(g.jig->pmax, kMaxPieces) || !g.jig->pg[size_t(i)].p) return false;
    Piece& p = *g.jig->pg[size_t(i)].p;
    // The file holds the piece's whole frame.
    if (p.rot) return bmpsave(file, *p.whole_rot(), 0, 0, 0, 0, error);
    p.render(p.ang, g.settings.bevel != 0);
    const bool ok = bmpsave(file, *p.whole_rot(), 0, 0, 0, 0, error);
    p.drop_rot();
    return ok;
}
