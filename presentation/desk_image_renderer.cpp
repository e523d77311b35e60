#include "presentation/desk_image_renderer.h"

#include <algorithm>

#include "construction/piece.h"
#include "graphics/bitmap.h"
#include "graphics/scale.h"
#include "presentation/desk.h"
#include "presentation/scene.h"

namespace {
constexpr const char* kMod = "desk";

// Draws every piece on the desk (not in a tray) into the desk image, clipped to r, from the
// bottom of the stack up to (not including) entry `end`.
void compose_pieces(Scene& g, const Rect& r, int end) {
    Jig& j = *g.jig;
    for (int i = 0; i < end; ++i) {
        const PieceEntry& e = j.pg[size_t(i)];
        if (e.p && !e.in_tray) compose_piece(g.desk, *e.p, &r);
    }
}

Piece& held_piece(Scene& g) { return *g.jig->pg[size_t(g.jig->pmax - 1)].p; }

// The held piece: the top entry of the piece table while a puzzle holds one.
Piece* top_piece(Scene& g) {
    if (!g.jig) return nullptr;
    const int32_t pmax = g.jig->pmax;
    if (pmax < 1 || pmax > kMaxPieces) return nullptr;
    return g.jig->pg[size_t(pmax - 1)].p.get();
}

void show_desk_rect(Scene& g, const Rect& r) {
    if (r.empty() || !g.win) return;
    g.win->show_now(g.desk.to_client(r));
}
}  // namespace

void DeskImageRenderer::start(Scene& g) { copy_background(g.desk); }

// Without a puzzle the copy waits until one starts; the board shows the background itself
// meanwhile.
void DeskImageRenderer::take_background(Scene& g) {
    if (g.jig)
        copy_background(g.desk);
    else
        g.desk.image_stale = true;
    note_background_rendered(g);
}

void DeskImageRenderer::invalidate_board(Scene& g) {
    if (g.win) g.win->invalidate();
}

void DeskImageRenderer::show_board(Scene& g, ShowWhen when) {
    if (g.win && when == ShowWhen::now)
        g.win->repaint_now();
    else if (g.win)
        g.win->invalidate();
}

void DeskImageRenderer::redraw(Scene& g, const Rect* r) { compose_desk(g, r); }

void DeskImageRenderer::show_area(Scene& g, const Rect& r) {
    compose_desk(g, &r);
    show_desk_rect(g, r);
}

Rect DeskImageRenderer::draw_piece(Scene& g, const Piece& p, const Rect* k) { return compose_piece(g.desk, p, k); }

void DeskImageRenderer::show_picked_up(Scene& g, const Rect& r) {
    erase_under(g.desk, r);
    compose_pieces(g, r, g.jig->pmax - 1);
    save_under(g);
    compose_piece(g.desk, held_piece(g), nullptr);
}

void DeskImageRenderer::move_held(Scene& g, const Rect& old) {
    restore_under(g, old);
    save_under(g);
    compose_piece(g.desk, held_piece(g), nullptr);
}

void DeskImageRenderer::show_held_moved(Scene& g, const Rect& old, const Rect& result) {
    move_held(g, old);
    show_desk_rect(g, result);
}

void DeskImageRenderer::show_held_scrolled(Scene& g, const Rect& old, const Rect&) {
    move_held(g, old);
    show_board(g, ShowWhen::now);
}

void DeskImageRenderer::show_swept(Scene& g, const Rect& result) {
    // Redraw the swept area without the held piece, take the desk under it anew, then draw it.
    Jig& j = *g.jig;
    const int32_t saved_pmax = j.pmax;
    j.pmax = saved_pmax - 1;
    compose_desk(g, &result);
    j.pmax = saved_pmax;
    save_under(g);
    compose_piece(g.desk, held_piece(g), &result);
    show_desk_rect(g, result);
}

void DeskImageRenderer::show_marked_moved(Scene& g) {
    copy_background(g.desk);
    compose_desk(g, nullptr);
}

void DeskImageRenderer::show_held_turned(Scene& g, PieceEntry& e, const Rect& old, const Rect&) {
    // The desk saved beneath the piece goes back at its old rectangle, then the piece is drawn
    // in its new shape on top.
    if (under_) restore_under(g, old);
    compose_piece(g.desk, *e.p, nullptr);
}

void DeskImageRenderer::show_joined(Scene& g, PieceEntry&, int, const Rect& held_r, const Rect& target_r,
                                    const Rect& result) {
    // The held piece and the old target leave the desk (background back at their rectangles)
    // and every piece is drawn again inside the result rectangle.
    erase_under(g.desk, held_r);
    erase_under(g.desk, target_r);
    compose_pieces(g, result, g.jig->pmax);
}

bool DeskImageRenderer::piece_hit(const Scene&, const PieceEntry& e, Point d) const { return e.p->hit(d) != 0; }

namespace {
int floor_to(int v, int n) { return (v >= 0 ? v : v - n + 1) / n * n; }
int ceil_to(int v, int n) { return floor_to(v + n - 1, n); }
}  // namespace

BoardPicture DeskImageRenderer::picture(const Scene& g, const Rect* window_part) const {
    const Desk& d = g.desk;
    const BitMap* shown = d.shown();
    if (d.zoom.percent == 100 || !shown || !shown->has_picture() || !g.win)
        return BoardPicture{shown, Point{d.view.x + d.drag.x, d.view.y + d.drag.y}};
    // The desk part in view, from the desk point at the window's top-left corner (so the
    // scaled pixels lie on the window's grid), cut to the desk image; the window beyond it shows
    // the background colour.
    const Rect c = g.win->client_rect();
    const Point s = d.shift();
    const int num = d.zoom.num(), den = d.zoom.den();
    const Rect part = rect_and(Rect{s.x, s.y, s.x + d.zoom.desk_length(c.width()), s.y + d.zoom.desk_length(c.height())},
                               Rect{0, 0, shown->width(), shown->height()});
    if (part.empty()) return BoardPicture{nullptr, Point{}};
    // The part starts at the view unless the view lies before the desk (a drag past its edge).
    const Point at = d.zoom.to_window(Point{part.left, part.top}, s);
    const Point origin{-at.x, -at.y};
    const int vw = scaled_side(part.width(), num, den), vh = scaled_side(part.height(), num, den);
    if (!view_ || view_->width() != vw || view_->height() != vh) {
        view_ = std::make_unique<BitMap>(0, vw, vh, kMod, __LINE__);
        window_part = nullptr;  // all of it is new
    }
    // The pixels of view_ to make: the part to be painted, widened to whole blocks of num
    // pixels, each of which shows den desk pixels from part's corner, as a scaling of all of
    // part would give them.
    Rect v{0, 0, vw, vh};
    if (window_part) v = rect_and(Rect{window_part->left - at.x, window_part->top - at.y, window_part->right - at.x,
                                       window_part->bottom - at.y}, v);
    if (v.empty()) return BoardPicture{view_.get(), origin};
    v = Rect{floor_to(v.left, num), floor_to(v.top, num), std::min(ceil_to(v.right, num), vw),
             std::min(ceil_to(v.bottom, num), vh)};
    const Rect src = rect_and(Rect{part.left + v.left / num * den, part.top + v.top / num * den,
                                   part.left + ceil_to(v.right, num) / num * den, part.top + ceil_to(v.bottom, num) / num * den},
                              part);
    if (!view_source_ || view_source_->width() != src.width() || view_source_->height() != src.height())
        view_source_ = std::make_unique<BitMap>(0, src.width(), src.height(), kMod, __LINE__);
    view_source_->bit_blt(0, 0, src.width(), src.height(), *shown, src.left, src.top, SRCCOPY, kMod, __LINE__);
    if (!view_part_) view_part_ = std::make_unique<BitMap>(0, 1, 1, kMod, __LINE__);
    scale_picture(*view_source_, num, den, false, *view_part_);
    view_->bit_blt(v.left, v.top, std::min(v.width(), view_part_->width()), std::min(v.height(), view_part_->height()),
                   *view_part_, 0, 0, SRCCOPY, kMod, __LINE__);
    return BoardPicture{view_.get(), origin};
}

void DeskImageRenderer::save_under(Scene& g) {
    Piece* p = top_piece(g);
    if (!p || !g.desk.image) return;
    refresh_image(g.desk);
    const Rect r = p->R;
    // A drag saves on every pointer move; the bitmap is only made anew when the piece's size
    // changed (a turn). Parts of it beyond the desk are never copied back, so what they hold
    // does not matter.
    if (!under_ || under_->width() != r.width() || under_->height() != r.height())
        under_ = std::make_unique<BitMap>(0, r.width(), r.height(), kMod, __LINE__);
    under_->bit_blt(0, 0, r.width(), r.height(), *g.desk.image, r.left, r.top, SRCCOPY, kMod, __LINE__);
}

void DeskImageRenderer::restore_under(Scene& g, const Rect& r) {
    if (!g.jig || !under_ || !g.desk.image) return;
    refresh_image(g.desk);
    g.desk.image->bit_blt(r.left, r.top, r.width(), r.height(), *under_, 0, 0, SRCCOPY, kMod, __LINE__);
}
