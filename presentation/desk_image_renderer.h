// The desk-image renderer: the pieces are composed into the desk image (presentation/desk.h),
// which the board window paints through the view. Moving the held piece keeps the desk beneath
// it aside, so each step puts that back, takes the desk at the new place and draws the piece:
// restore under, save under, draw, always in this order.
#pragma once
#include <memory>

#include "presentation/renderer.h"

class DeskImageRenderer final : public Renderer {
public:
    using Renderer::Renderer;

    void start(Scene& g) override;
    void show_new_desk(Scene&) override {}  // the board's next paint shows the background
    void finish(Scene&) override {}
    void take_background(Scene& g) override;
    void invalidate_board(Scene& g) override;

    void show_board(Scene& g, ShowWhen when) override;
    void redraw(Scene& g, const Rect* r) override;
    void show_area(Scene& g, const Rect& r) override;
    Rect draw_piece(Scene& g, const Piece& p, const Rect* k) override;
    void show_picked_up(Scene& g, const Rect& r) override;
    void hold_ended(Scene&) override { under_.reset(); }
    void show_held_moved(Scene& g, const Rect& old, const Rect& result) override;
    void show_held_scrolled(Scene& g, const Rect& old, const Rect& result) override;
    void show_swept(Scene& g, const Rect& result) override;
    void show_marked_moved(Scene& g) override;
    void show_held_turned(Scene& g, PieceEntry& e, const Rect& old, const Rect& result) override;
    void show_joined(Scene& g, PieceEntry& merged, int held_pno, const Rect& held_r, const Rect& target_r,
                     const Rect& result) override;

    bool piece_hit(const Scene& g, const PieceEntry& e, Point d) const override;
    // At a zoom, the view's scaled picture is made anew for the part of the window to be
    // painted only (a drag step repaints a piece's surroundings, not the whole window).
    BoardPicture picture(const Scene& g, const Rect* window_part = nullptr) const override;
    const DDBase* piece_slots() const override { return nullptr; }
    void update_desk_image(Scene&) override {}  // it is always up to date

    // The desk beneath the held piece: save_under copies the desk image at the held (top)
    // piece's R; restore_under copies it back at r (the piece's old R). Nothing without a
    // puzzle, a held piece's picture or a saved copy.
    void save_under(Scene& g);
    void restore_under(Scene& g, const Rect& r);
    // The saved copy, null when none (none before a pick-up and after the hold ended).
    const BitMap* under() const { return under_.get(); }

private:
    // The held piece moved: the desk saved beneath it goes back at old, the desk at its new
    // place is saved, and the piece is drawn there.
    void move_held(Scene& g, const Rect& old);

    std::unique_ptr<BitMap> under_;  // the desk beneath the held piece
    // At a zoom other than 100 %: the part of the desk image in view at the zoom, in window
    // pixels, made anew where a paint needs it (picture()); the source part is a copy to scale
    // from, and the scaled part goes into view_.
    mutable std::unique_ptr<BitMap> view_, view_source_, view_part_;
};
