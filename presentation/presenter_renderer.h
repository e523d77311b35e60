// The presenter renderer: every piece's picture lives in the image slot of its group number in
// a presenter (graphics/ddbase.h), and redraws go into the presenter's back buffer, which the
// board shows; the desk image is then not kept up to date (Desk::image_stale).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "presentation/renderer.h"

class DDBase;
class BitMap;

class PresenterRenderer final : public Renderer {
public:
    // One image slot per cell of the puzzle on the desk; the back buffer covers the screen (the
    // desk when the screen size is not known).
    explicit PresenterRenderer(const Scene& g);
    ~PresenterRenderer() override;

    void start(Scene& g) override;
    void show_new_desk(Scene& g) override;
    void finish(Scene& g) override;
    void take_background(Scene& g) override;
    void invalidate_board(Scene&) override {}  // the back buffer is shown as it is drawn

    void show_board(Scene& g, ShowWhen when) override;
    void redraw(Scene& g, const Rect* r) override;
    void show_area(Scene& g, const Rect& r) override;
    Rect draw_piece(Scene& g, const Piece& p, const Rect* k) override;
    void show_picked_up(Scene& g, const Rect& r) override;
    void hold_ended(Scene&) override {}  // it keeps nothing for a hold
    void show_held_moved(Scene& g, const Rect& old, const Rect& result) override;
    void show_held_scrolled(Scene& g, const Rect& old, const Rect& result) override;
    void show_swept(Scene& g, const Rect& result) override;
    void show_marked_moved(Scene& g) override;
    void show_held_turned(Scene& g, PieceEntry& e, const Rect& old, const Rect& result) override;
    void show_joined(Scene& g, PieceEntry& merged, int held_pno, const Rect& held_r, const Rect& target_r,
                     const Rect& result) override;

    bool piece_hit(const Scene& g, const PieceEntry& e, Point d) const override;
    BoardPicture picture(const Scene& g, const Rect* window_part = nullptr) const override;
    const DDBase* piece_slots() const override { return dd_.get(); }
    void update_desk_image(Scene& g) override;

    DDBase& dd() const { return *dd_; }
    // Whether redraws leave hidden pieces out and let their pictures go (the walk over
    // the covered pixels costs more than it saves where the pictures are small): for puzzles of
    // at least cull_pixels picture pixels.
    bool culls(const Scene& g) const;
    static constexpr int64_t kCullPixels = int64_t(4) << 20;
    int64_t cull_pixels = kCullPixels;
    // The background the back buffer is restored from, in window pixels: the desk's background
    // image itself at 100 %, else that image at the board's zoom (made when first asked for after
    // the background was rendered or the zoom changed). Null without a background image.
    const BitMap* background(const Scene& g);

private:
    std::unique_ptr<DDBase> dd_;
    static constexpr int kEvictEvery = 16;  // pieces drawn one by one between dd_evict_hidden
    int drawn_since_evict_ = 0;
    std::unique_ptr<BitMap> zoomed_back_;
    int32_t zoomed_back_percent_ = 0;  // the zoom zoomed_back_ was made for, 0 for none
};

// The building blocks of the presenter renderer, on the scene's puzzle.

// The presenter of the puzzle on the desk, or null when the desk image draws it.
DDBase* presenter(const Scene& g);
// Hands the piece's rendered picture to its image slot (the entry's pno) and drops it from the
// piece. Nothing without a presenter or a rendered picture.
void dd_upload(Scene& g, PieceEntry& e);
// Gives the entry's image slot the piece's picture: its rendered picture when it has one (then
// dropped from the piece), else, when the slot is empty (a piece cut or resumed without
// rendering, Jig::defer_render), the piece rendered now. The slot is the piece's picture kept
// elsewhere, so this works on a const scene. Nothing without a presenter.
void dd_ensure(const Scene& g, const PieceEntry& e);
// Piece::hit in presenter mode: 1 when desk point d lies strictly inside the entry's piece
// rectangle and the piece's picture in its image slot is not pure white there (a piece not
// rendered yet is rendered into its slot first).
int dd_hit(const Scene& g, const PieceEntry& e, Point d);
// Where the renderer culls (PresenterRenderer::culls): the slots of the pieces nothing of which
// shows on the board (wholly under pieces above them) keep only their shapes; such a piece is
// rendered again once it shows.
void dd_evict_hidden(Scene& g);
// Jig::dd_disp: restores the background of desk rectangle r (all of the board when null) in the
// back buffer, draws every piece over it (where it culls, only those that show there,
// rendering those not rendered yet; a redraw of the whole board then lets the hidden ones'
// pictures go as dd_evict_hidden does) and shows the result.
void jig_dd_disp(Scene& g, const Rect* r);
// dd_piece_disp: draws entry i into the back buffer, clipped to desk rectangle r (the board when
// null); with show, presents the whole board.
void dd_piece_disp(Scene& g, const Rect* r, int i, bool show);
// dd_back: copies the background image from (sx, sy) into client rectangle c of the back buffer
// and makes c the clip region; with c null the whole board, the background rendered first when
// what it depends on changed since its last rendering.
void dd_back(Scene& g, const Rect* c, int sx, int sy);
// Shows client rectangle c of the back buffer on the board (the whole board when null).
void dd_present(Scene& g, const Rect* c);
// Jig::disp_all: brings the desk image up to date (background and every piece, rendered anew
// when its picture lives in the presenter), for exporting the screen.
void jig_disp_all(Scene& g);
