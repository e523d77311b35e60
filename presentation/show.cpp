#include "presentation/show.h"

#include "construction/piece.h"
#include "graphics/ddbase.h"
#include "presentation/desk.h"

namespace {
// Draws every piece on the desk (not in a tray) into the desk image, clipped to r, from the
// bottom of the stack up to (not including) entry `end`.
void compose_pieces(Scene& g, const Rect& r, int end) {
    Jig& j = *g.jig;
    for (int i = 0; i < end; ++i) {
        const PieceEntry& e = j.pg[size_t(i)];
        if (e.p && !e.in_tray) piece_disp(g, *e.p, &r);
    }
}

Piece& held_piece(Scene& g) { return *g.jig->pg[size_t(g.jig->pmax - 1)].p; }
}  // namespace

void show_board(Scene& g, ShowWhen when) {
    if (presenter(g))
        jig_dd_disp(g, nullptr);
    else if (g.win && when == ShowWhen::now)
        g.win->repaint_now();
    else if (g.win)
        g.win->invalidate();
}

void show_picked_up(Scene& g, const Rect& r) {
    if (presenter(g)) {
        jig_dd_disp(g, &r);
        return;
    }
    erase_under(g, r);
    compose_pieces(g, r, g.jig->pmax - 1);
    save_under(g);
    piece_disp(g, held_piece(g), nullptr);
}

void show_held_moved(Scene& g, const Rect& old, const Rect& result) {
    if (presenter(g)) {
        // A drag turn rendered the piece anew: its slot takes the new picture.
        dd_upload(g, g.jig->pg[size_t(g.jig->pmax - 1)]);
        jig_dd_disp(g, &result);
        return;
    }
    restore_under(g, old);
    save_under(g);
    piece_disp(g, held_piece(g), nullptr);
}

void show_swept(Scene& g, const Rect& result) {
    if (presenter(g)) {
        jig_disp(g, &result);
        return;
    }
    // Redraw the swept area without the held piece, take the desk under it anew, then draw it.
    Jig& j = *g.jig;
    const int32_t saved_pmax = j.pmax;
    j.pmax = saved_pmax - 1;
    jig_disp(g, &result);
    j.pmax = saved_pmax;
    save_under(g);
    piece_disp(g, held_piece(g), &result);
}

void show_marked_moved(Scene& g) {
    if (presenter(g)) {
        jig_dd_disp(g, nullptr);
        return;
    }
    Desk& d = g.desk;
    copy_background(d);
    jig_disp(g, nullptr);
}

void show_held_turned(Scene& g, PieceEntry& e, const Rect& old, const Rect& result) {
    if (presenter(g)) {
        dd_upload(g, e);
        jig_dd_disp(g, &result);
        return;
    }
    // The desk saved beneath the piece goes back at its old rectangle, then the piece is drawn
    // in its new shape on top.
    if (g.jig->under) restore_under(g, old);
    piece_disp(g, *e.p, nullptr);
}

void show_joined(Scene& g, PieceEntry& merged, int held_pno, const Rect& held_r, const Rect& target_r,
                 const Rect& result) {
    if (DDBase* dd = presenter(g)) {
        // The held piece's image slot is no longer needed: its cells now belong to the merged
        // piece's group.
        dd->free_img(held_pno);
        dd_upload(g, merged);
        jig_dd_disp(g, &result);
        return;
    }
    // The held piece and the old target leave the desk (background back at their rectangles)
    // and every piece is drawn again inside the result rectangle.
    erase_under(g, held_r);
    erase_under(g, target_r);
    compose_pieces(g, result, g.jig->pmax);
}

bool piece_hit(const Scene& g, const PieceEntry& e, Point d) {
    const DDBase* dd = presenter(g);
    return dd && !e.p->rot ? dd_hit(g, e, d) != 0 : e.p->hit(d) != 0;
}
