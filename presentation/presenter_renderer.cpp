#include "presentation/presenter_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "construction/piece.h"
#include "graphics/ddbase.h"
#include "graphics/scale.h"
#include "presentation/background.h"
#include "presentation/desk.h"
#include "presentation/scene.h"

namespace {

// The board window as the presenter's window: showing a rectangle paints it from the back buffer.
struct BoardView : DDWindow {
    BoardWindow& w;
    explicit BoardView(BoardWindow& win) : w(win) {}
    Rect dd_client_rect() const override { return w.client_rect(); }
    void dd_show(const Rect& r) override { w.show_now(r); }
};

Rect board_client(const Scene& g) { return g.win ? g.win->client_rect() : g.desk.client; }

PresenterRenderer* presenter_renderer(const Scene& g) {
    if (!presenter(g)) return nullptr;
    return static_cast<PresenterRenderer*>(g.renderer.get());
}

// The background in window pixels (PresenterRenderer::background), with the presenter's image
// slots set to the board's zoom on the way: every drawing into the back buffer starts here.
const BitMap* board_background(Scene& g) {
    PresenterRenderer* r = presenter_renderer(g);
    if (!r) return nullptr;
    r->dd().set_zoom(g.desk.zoom.num(), g.desk.zoom.den());
    return r->background(g);
}

// The whole board of the back buffer from the background image.
void restore_board(Scene& g) {
    DDBase* dd = presenter(g);
    const BitMap* back = board_background(g);
    if (!dd || !back) return;
    const Rect c = board_client(g);
    dd->set_fill(g.settings.back_color);
    dd->back_clear(&c, back, 0, 0);
}

}  // namespace

// ---- the renderer ----

PresenterRenderer::PresenterRenderer(const Scene& g) : Renderer(g.jig->serial) {
    // A slot for every cell: a group keeps the number of one of its cells, whatever number of
    // pieces is left by the time the renderer is chosen.
    const int32_t n = g.jig->w_num * g.jig->h_num;
    const Desk& d = g.desk;
    dd_ = std::make_unique<DDBase>(n);
    const bool screen = d.screen.w > 0 && d.screen.h > 0;
    dd_->init(screen ? d.screen.w : d.desk_w, screen ? d.screen.h : d.desk_h);
    dd_->set_shared(n);
}

PresenterRenderer::~PresenterRenderer() {
    for (int i = 0; i < dd_->capacity(); ++i) dd_->free_img(i);
    dd_->release();
}

// The desk image does not follow a presenter's puzzle: the board shows the background alone
// until the presenter has drawn (see Desk::image_stale).
void PresenterRenderer::start(Scene& g) { g.desk.image_stale = true; }
void PresenterRenderer::show_new_desk(Scene& g) { jig_dd_disp(g, nullptr); }
void PresenterRenderer::finish(Scene& g) { g.desk.image_stale = true; }

// Like the desk image, the back buffer holds the background alone after a rendering; the next
// redraw puts the pieces back.
void PresenterRenderer::take_background(Scene& g) {
    g.desk.image_stale = true;
    zoomed_back_percent_ = 0;
    note_background_rendered(g);
    restore_board(g);
}

void PresenterRenderer::show_board(Scene& g, ShowWhen) { jig_dd_disp(g, nullptr); }
void PresenterRenderer::redraw(Scene& g, const Rect* r) { jig_dd_disp(g, r); }
void PresenterRenderer::show_area(Scene& g, const Rect& r) { jig_dd_disp(g, &r); }

// The piece's picture goes to its image slot and is drawn into the back buffer; the caller
// shows its rectangle as it would in desk-image mode.
Rect PresenterRenderer::draw_piece(Scene& g, const Piece& p, const Rect* k) {
    Jig& j = *g.jig;
    for (int i = 0; i < std::clamp(j.pmax, 0, kMaxPieces); ++i) {
        PieceEntry& e = j.pg[size_t(i)];
        if (e.p.get() != &p) continue;
        dd_upload(g, e);
        dd_piece_disp(g, k, i, false);
        // Pieces laid on top one after another bury those beneath: their pictures go now and
        // then rather than all being kept to the end.
        if (++drawn_since_evict_ >= kEvictEvery) {
            dd_evict_hidden(g);
            drawn_since_evict_ = 0;
        }
        break;
    }
    return k ? rect_and(p.R, *k) : Rect{};
}

void PresenterRenderer::show_picked_up(Scene& g, const Rect& r) { jig_dd_disp(g, &r); }

void PresenterRenderer::show_held_moved(Scene& g, const Rect&, const Rect& result) {
    // A drag turn rendered the piece anew: its slot takes the new picture.
    dd_upload(g, g.jig->pg[size_t(g.jig->pmax - 1)]);
    jig_dd_disp(g, &result);
}

// The whole board is composed again; a piece rendered anew goes to its slot on the way.
void PresenterRenderer::show_held_scrolled(Scene& g, const Rect&, const Rect&) { jig_dd_disp(g, nullptr); }

void PresenterRenderer::show_swept(Scene& g, const Rect& result) { jig_disp(g, &result); }
void PresenterRenderer::show_marked_moved(Scene& g) { jig_dd_disp(g, nullptr); }

void PresenterRenderer::show_held_turned(Scene& g, PieceEntry& e, const Rect&, const Rect& result) {
    dd_upload(g, e);
    jig_dd_disp(g, &result);
}

void PresenterRenderer::show_joined(Scene& g, PieceEntry& merged, int held_pno, const Rect&, const Rect&,
                                    const Rect& result) {
    // The held piece's image slot is no longer needed: its cells now belong to the merged
    // piece's group.
    dd_->free_img(held_pno);
    dd_upload(g, merged);
    jig_dd_disp(g, &result);
}

bool PresenterRenderer::piece_hit(const Scene& g, const PieceEntry& e, Point d) const {
    return !e.p->rot ? dd_hit(g, e, d) != 0 : e.p->hit(d) != 0;
}

// The back buffer is in window coordinates and is shown as it is; before the presenter has
// drawn, the board shows the desk as the desk image would.
BoardPicture PresenterRenderer::picture(const Scene& g, const Rect*) const {
    if (dd_->back() && dd_->back()->has_picture()) return BoardPicture{dd_->back(), Point{0, 0}};
    const Desk& d = g.desk;
    return BoardPicture{d.shown(), Point{d.view.x + d.drag.x, d.view.y + d.drag.y}};
}

void PresenterRenderer::update_desk_image(Scene& g) { jig_disp_all(g); }

bool PresenterRenderer::culls(const Scene& g) const {
    return g.jig && int64_t(g.jig->width) * g.jig->height >= cull_pixels;
}

const BitMap* PresenterRenderer::background(const Scene& g) {
    const Desk& d = g.desk;
    if (!d.back) return nullptr;
    if (d.zoom.percent == 100) return d.back.get();
    if (!zoomed_back_ || zoomed_back_percent_ != d.zoom.percent) {
        if (!zoomed_back_) zoomed_back_ = std::make_unique<BitMap>(0, 1, 1, "desk", __LINE__);
        scale_picture(*d.back, d.zoom.num(), d.zoom.den(), false, *zoomed_back_);
        zoomed_back_percent_ = d.zoom.percent;
    }
    return zoomed_back_.get();
}

// ---- the building blocks ----

DDBase* presenter(const Scene& g) {
    // Only the presenter renderer has image slots.
    if (!g.renderer || !g.jig || g.renderer->puzzle() != g.jig->serial || !g.renderer->piece_slots())
        return nullptr;
    return &static_cast<const PresenterRenderer&>(*g.renderer).dd();
}

namespace {
void upload(DDBase& dd, const PieceEntry& e) {
    dd.take_img(e.pno, std::move(e.p->rot), e.p->rot_at, e.p->width, e.p->height);
    e.p->drop_rot();
}
}  // namespace

void dd_upload(Scene& g, PieceEntry& e) {
    DDBase* dd = presenter(g);
    if (!dd || !e.p || !e.p->rot) return;
    upload(*dd, e);
}

void dd_ensure(const Scene& g, const PieceEntry& e) {
    DDBase* dd = presenter(g);
    if (!dd || !e.p) return;
    if (!e.p->rot) {
        if (dd->image(e.pno)) return;
        // Not rendered since its cut or resume: rendered now, as the cut would have.
        e.p->render(e.p->ang, g.settings.bevel != 0);
        if (!e.p->rot) return;
    }
    upload(*dd, e);
}

int dd_hit(const Scene& g, const PieceEntry& e, Point d) {
    const DDBase* dd = presenter(g);
    if (!dd || !e.p) return 0;
    const Rect& r = e.p->R;
    if (!(r.left < d.x && d.x < r.right && r.top < d.y && d.y < r.bottom)) return 0;
    // A piece not shown yet (out of view since its cut) is hit on its picture all the same.
    dd_ensure(g, e);
    const COLORREF c = dd->get_pixel(e.pno, d.x - r.left, d.y - r.top);
    return c != CLR_INVALID && c != rgb(255, 255, 255) ? 1 : 0;
}

void dd_present(Scene& g, const Rect* c) {
    DDBase* dd = presenter(g);
    if (!dd || !g.win) return;
    BoardView view(*g.win);
    dd->flip(view, c);
}

void dd_back(Scene& g, const Rect* c, int sx, int sy) {
    DDBase* dd = presenter(g);
    if (!dd || !g.desk.back) return;
    if (c) {
        dd->set_fill(g.settings.back_color);
        dd->back_clear(c, board_background(g), sx, sy);
        return;
    }
    // The background follows the view in presenter mode, so a full redraw renders it for the
    // present view. The rendering is skipped when nothing it depends on changed since the last
    // one, which would give the same picture; a rendering restores the whole board itself.
    const bool fresh = background_current(g);
    if (!fresh) render_background(g, false);
    // A rendering that reported itself has restored the board already.
    if (fresh || !background_current(g)) restore_board(g);
}

namespace {

int floor_mod(int32_t a, int32_t n) {
    const int32_t m = a % n;
    return m < 0 ? m + n : m;
}

// Where entry e's picture lands in client rectangle k, which shows desk rectangle kd: x, the
// part of k it covers (empty when none, or in a tray), and the client point of the top-left of
// its picture at the board's zoom. At a zoom the piece's picture is scaled from the desk pixel
// before its top-left corner where a window pixel starts (the phase), so that each of its pixels
// covers the desk pixels that the window pixel shows; a piece outside kd is passed over before
// any of that is worked out.
struct Placed {
    Rect d, x;
    Point origin, phase;
};
Placed place_entry(const Scene& g, const PieceEntry& e, const Rect& k, const Rect& kd) {
    Placed out;
    const Rect& r = e.p->R;
    if (e.in_tray || (g.desk.zoom.percent != 100 &&
                      (r.right <= kd.left || kd.right <= r.left || r.bottom <= kd.top || kd.bottom <= r.top)))
        return out;
    out.d = g.desk.to_client(r);
    out.x = rect_and(k, out.d);
    out.origin = Point{out.d.left, out.d.top};
    if (const ViewScale& z = g.desk.zoom; z.percent != 100) {
        const Point s = g.desk.shift();
        out.phase = Point{floor_mod(r.left - s.x, z.den()), floor_mod(r.top - s.y, z.den())};
        out.origin = z.to_window(Point{r.left - out.phase.x, r.top - out.phase.y}, s);
    }
    return out;
}

// Draws entry e into the back buffer within client rectangle k, which shows desk rectangle kd.
void draw_entry(Scene& g, DDBase& dd, PieceEntry& e, const Rect& k, const Rect& kd) {
    const Placed at = place_entry(g, e, k, kd);
    if (at.x.empty()) return;
    // A piece whose picture was rendered but not yet handed over goes to its slot first; one
    // never rendered is rendered now.
    dd_ensure(g, e);
    dd.draw(&at.x, e.pno, at.x.left - at.origin.x, at.x.top - at.origin.y, at.phase);
}

// ---- what a redraw leaves out ----
//
// A piece wholly hidden under the pieces above it is neither drawn nor rendered: a big picture's
// pieces are scattered in heaps, of which only the top layer shows. The stack is walked from the
// top down over a map of the client pixels covered so far (a byte each); a piece none of whose
// opaque pixels (the spans of its slot, or of the shape its slot kept) is left uncovered is
// hidden. A piece never rendered has no spans: it is hidden when its whole rectangle is covered.
// At a zoom other than 100 %, a piece whose slot keeps only its shape is hidden when every window
// pixel that its shape reaches is covered.

class Cover {
public:
    explicit Cover(const Rect& k) : k_(k) {
        thread_local std::vector<uint8_t> buf;
        buf.assign(size_t(std::max(k.width(), 0)) * size_t(std::max(k.height(), 0)), 0);
        m_ = buf.data();
    }
    // Marks the spans of img, its top-left at client (ox, oy), within x (inside k). True when
    // one of its pixels there was not covered yet.
    bool mark(const DDImage& img, int ox, int oy, const Rect& x) {
        bool seen = false;
        for (int y = x.top; y < x.bottom; ++y) {
            const int iy = y - oy;
            if (iy < 0 || iy >= img.h) continue;
            uint8_t* row = at(x.left, y);
            for (uint32_t i = img.row_runs[size_t(iy)]; i < img.row_runs[size_t(iy) + 1]; ++i) {
                const int a = std::max(ox + img.runs[i].x0, x.left), b = std::min(ox + img.runs[i].x1, x.right);
                if (a >= b || !std::memchr(row + (a - x.left), 0, size_t(b - a))) continue;
                seen = true;
                std::memset(row + (a - x.left), 1, size_t(b - a));
            }
        }
        return seen;
    }
    // Whether a piece of this slot shape, drawn at zoom num/den with phase and its scaled
    // top-left at client origin, would reach a window pixel within x that is not covered yet. A
    // window pixel counts as reached when any pixel of the shape falls into it, which is at least
    // what the scaled picture shows: a piece said to be reached may still turn out hidden once
    // rendered, but one said hidden is hidden.
    bool reaches(const DDImage& shape, int num, int den, Point phase, Point origin, const Rect& x) const {
        // Source pixel v (after the phase) falls into window pixels [first(v), end(v)).
        auto first = [&](int v, int ph) { return (v + ph) * num / den; };
        auto end = [&](int v, int ph) { return std::max(first(v, ph) + 1, (v + ph + 1) * num / den); };
        for (int iy = 0; iy < shape.h; ++iy) {
            const int y0 = std::max(origin.y + first(iy, phase.y), x.top), y1 = std::min(origin.y + end(iy, phase.y), x.bottom);
            for (int y = y0; y < y1; ++y) {
                const uint8_t* row = at(x.left, y);
                for (uint32_t i = shape.row_runs[size_t(iy)]; i < shape.row_runs[size_t(iy) + 1]; ++i) {
                    const DDImage::Run& r = shape.runs[i];
                    const int a = std::max(origin.x + first(r.x0, phase.x), x.left);
                    const int b = std::min(origin.x + end(r.x1 - 1, phase.x), x.right);
                    if (a < b && std::memchr(row + (a - x.left), 0, size_t(b - a))) return true;
                }
            }
        }
        return false;
    }
    bool covered(const Rect& x) const {
        for (int y = x.top; y < x.bottom; ++y)
            if (std::memchr(at(x.left, y), 0, size_t(x.width()))) return false;
        return true;
    }

private:
    uint8_t* at(int x, int y) const { return m_ + size_t(y - k_.top) * size_t(k_.width()) + size_t(x - k_.left); }
    Rect k_;
    uint8_t* m_ = nullptr;
};

// The entries that show in client rectangle k (1 each). Pieces that show without a
// picture in their slot are rendered into it. With `whole` (k is the whole board) a hidden
// piece's slot keeps only its shape (DDBase::evict). With evict_only nothing is rendered and
// pieces without a picture are passed over, which can only keep more pictures than needed:
// for the cutting, where pieces are only ever laid on top, so that one hidden stays hidden.
std::vector<uint8_t> shown_entries(const Scene& g, DDBase& dd, const Rect& k, bool whole, bool evict_only) {
    const Jig& j = *g.jig;
    const int n = std::clamp(j.pmax, 0, kMaxPieces);
    std::vector<uint8_t> shown(size_t(n), 0);
    const Rect kd = g.desk.to_desk(k);
    const bool zoomed = g.desk.zoom.percent != 100;
    Cover cover(k);
    // The picture as drawn (at a zoom the slot's scaled picture), or the shape a slot keeps at
    // 100 %; null when neither is there.
    auto drawn = [&](const PieceEntry& e, Point phase) -> const DDImage* {
        if (!zoomed) return dd.shape(e.pno);
        return dd.image(e.pno) ? dd.zoomed(e.pno, phase) : nullptr;
    };
    for (int i = n - 1; i >= 0; --i) {
        const PieceEntry& e = j.pg[size_t(i)];
        if (!e.p) continue;
        const Placed at = place_entry(g, e, k, kd);
        if (at.x.empty()) continue;
        if (e.p->rot) dd_ensure(g, e);  // rendered, not handed over yet
        const bool held = dd.image(e.pno) != nullptr;
        if (evict_only && !held) continue;
        const DDImage* s = drawn(e, at.phase);
        if (!s) {
            // At a zoom a slot that keeps its shape tells where the piece would reach, so a
            // buried piece is not rendered again at every change of the zoom.
            const DDImage* shape = zoomed ? dd.shape(e.pno) : nullptr;
            if (shape ? !cover.reaches(*shape, g.desk.zoom.num(), g.desk.zoom.den(), at.phase, at.origin, at.x)
                      : cover.covered(at.x))
                continue;
            dd_ensure(g, e);
            s = drawn(e, at.phase);
            if (!s) continue;
        }
        if (!cover.mark(*s, at.origin.x, at.origin.y, at.x)) {
            if (whole && dd.image(e.pno)) dd.evict(e.pno);
            continue;
        }
        shown[size_t(i)] = 1;
        if (!dd.image(e.pno) && !evict_only) dd_ensure(g, e);
    }
    return shown;
}

}  // namespace

void dd_evict_hidden(Scene& g) {
    DDBase* dd = presenter(g);
    if (!dd || !presenter_renderer(g)->culls(g)) return;
    shown_entries(g, *dd, board_client(g), true, true);
}

void dd_piece_disp(Scene& g, const Rect* r, int i, bool show) {
    DDBase* dd = presenter(g);
    if (!dd || i < 0 || i >= std::min(g.jig->pmax, kMaxPieces)) return;
    PieceEntry& e = g.jig->pg[size_t(i)];
    if (!e.p) return;
    board_background(g);  // the slots at the board's zoom
    const Rect k = r ? g.desk.to_client(*r) : board_client(g);
    draw_entry(g, *dd, e, k, g.desk.to_desk(k));
    if (show) dd_present(g, nullptr);
}

void jig_dd_disp(Scene& g, const Rect* r) {
    DDBase* dd = presenter(g);
    if (!dd) return;
    Rect c;
    if (r) {
        c = g.desk.to_client(*r);
        dd_back(g, &c, c.left, c.top);
    } else {
        dd_back(g, nullptr, 0, 0);
    }
    Jig& j = *g.jig;
    const int n = std::clamp(j.pmax, 0, kMaxPieces);
    const Rect k = r ? c : board_client(g), kd = g.desk.to_desk(k);
    // Where hidden pieces are left out, only the pieces that show are drawn.
    std::vector<uint8_t> shown;
    if (presenter_renderer(g)->culls(g)) shown = shown_entries(g, *dd, k, !r, false);
    for (int i = 0; i < n; ++i)
        if (j.pg[size_t(i)].p && (shown.empty() || shown[size_t(i)])) draw_entry(g, *dd, j.pg[size_t(i)], k, kd);
    // Only the redrawn part of the back buffer changed, so only that part is shown again.
    dd_present(g, r ? &c : nullptr);
}

void jig_disp_all(Scene& g) {
    Desk& d = g.desk;
    if (!d.image || !d.back) return;
    copy_background(d);
    if (!g.jig) return;
    const bool dd = presenter(g) != nullptr;
    Jig& j = *g.jig;
    const int n = std::clamp(j.pmax, 0, kMaxPieces);
    for (int i = 0; i < n; ++i) {
        const PieceEntry& e = j.pg[size_t(i)];
        if (!e.p || e.in_tray) continue;
        Piece& p = *e.p;
        if (!dd) {
            if (p.rot) mask_blt(d, p.R.left, p.R.top, p.width, p.height, *p.rot, -p.rot_at.x, -p.rot_at.y);
            continue;
        }
        // The picture lives in the presenter: rendered again for the desk image, then dropped.
        p.render(p.ang, g.settings.bevel != 0);
        mask_blt(d, p.R.left, p.R.top, p.width, p.height, *p.rot, -p.rot_at.x, -p.rot_at.y);
        p.drop_rot();
    }
}

