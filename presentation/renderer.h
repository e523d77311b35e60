// Showing what the game changed on the desk. The game's handlers change the pieces and then tell
// the puzzle's Renderer with the desk rectangles involved; the Renderer draws and shows them in
// one of two ways:
//   desk image  (desk_image_renderer.h) the pieces are composed into the desk image step by
//               step (the desk beneath the held piece is kept aside, so a move redraws only the
//               piece), and the board window paints the desk image;
//   presenter   (presenter_renderer.h) every piece's picture lives in an image slot of the
//               presenter, which composes the board's back buffer anew for the changed
//               rectangle and shows it.
// Both show the same pixels (a test compares them). Which one draws a puzzle is chosen once, when
// the puzzle starts (renderer.cpp, from the `ddraw` setting); nothing else asks which it is.
//
// Every rectangle handed in is in desk coordinates. Where a desk point appears in the window is
// decided at the last step of drawing only: picture() for what the board window paints, and the
// presenter's composing of its back buffer. Both go through the one mapping, Desk::to_client:
// desk point D at (D - view - drag) at the board's zoom (presentation/view_scale.h). At a zoom
// other than 100 % the presenter draws each piece's slot picture scaled (made when the zoom
// changes or the piece is rendered anew) over the background scaled alike, and the desk image
// is shown scaled to the window; no caller asks which zoom or which mode is in force.
#pragma once
#include <cstdint>
#include <memory>

#include "base/rect.h"

struct Scene;
struct Settings;
struct PieceEntry;
class Piece;
class BitMap;
class DDBase;

enum class ShowWhen { now, later };

// What the board window paints: desk point D of `bitmap` appears at window point D - origin.
struct BoardPicture {
    const BitMap* bitmap = nullptr;  // null: nothing to paint (the background colour shows)
    Point origin;
};

class Renderer {
public:
    explicit Renderer(uint64_t puzzle) : puzzle_(puzzle) {}
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The serial of the puzzle this renderer draws (Jig::serial), 0 for none.
    uint64_t puzzle() const { return puzzle_; }

    // ---- a puzzle's life ----
    // The puzzle was just put on the desk: the desk shows no pieces until they are drawn.
    virtual void start(Scene& g) = 0;
    // The new puzzle's empty desk is shown (before its pieces are cut).
    virtual void show_new_desk(Scene& g) = 0;
    // The puzzle leaves the desk: the board goes on showing the background.
    virtual void finish(Scene& g) = 0;

    // ---- the background ----
    // The background image was just rendered: the renderer takes it, and the desk shows it
    // (with the pieces over it on the next redraw).
    virtual void take_background(Scene& g) = 0;
    // The board window paints what the renderer holds again, later.
    virtual void invalidate_board(Scene& g) = 0;

    // ---- what play changed ----
    // The whole board, now or with the window's next paint.
    virtual void show_board(Scene& g, ShowWhen when) = 0;
    // Draws every piece again within desk rectangle r (all of them over the desk with r null).
    virtual void redraw(Scene& g, const Rect* r) = 0;
    // Pieces within desk rectangle r changed (a piece went into a tray or came back): drawn
    // again and shown.
    virtual void show_area(Scene& g, const Rect& r) = 0;
    // Draws piece p (a piece just cut, or restored from a saved game) over the desk, clipped to
    // desk rectangle k when given (returns the drawn part), else whole (returns the empty
    // rectangle); the caller shows it.
    virtual Rect draw_piece(Scene& g, const Piece& p, const Rect* k) = 0;
    // The piece just picked up went to the top of the stack; r is its rectangle.
    virtual void show_picked_up(Scene& g, const Rect& r) = 0;
    // The pointer let go of the held piece (or a press begins that holds none yet): what the
    // renderer kept for the hold goes.
    virtual void hold_ended(Scene& g) = 0;
    // The held piece moved from rectangle old (a drag turn may have rendered it anew); result
    // is the union of old and its new rectangle. Shown at once.
    virtual void show_held_moved(Scene& g, const Rect& old, const Rect& result) = 0;
    // As show_held_moved while the view scrolled too: the whole board is shown at once.
    virtual void show_held_scrolled(Scene& g, const Rect& old, const Rect& result) = 0;
    // The held piece moved and swept the pieces near it along (marked move with Ctrl); result
    // covers everything that moved. Shown at once.
    virtual void show_swept(Scene& g, const Rect& result) = 0;
    // The marked pieces moved together (band selection).
    virtual void show_marked_moved(Scene& g) = 0;
    // The held piece turned or flipped: old is its rectangle before, result covers both.
    virtual void show_held_turned(Scene& g, PieceEntry& e, const Rect& old, const Rect& result) = 0;
    // The held piece (group held_pno, rectangle held_r) joined the target (old rectangle
    // target_r), which is now the merged piece `merged`; result covers all three rectangles.
    virtual void show_joined(Scene& g, PieceEntry& merged, int held_pno, const Rect& held_r,
                             const Rect& target_r, const Rect& result) = 0;

    // ---- what others read ----
    // Whether desk point d hits the entry's piece: its picture is not see-through there.
    virtual bool piece_hit(const Scene& g, const PieceEntry& e, Point d) const = 0;
    // What the board window paints. With window_part (client pixels), only that part of the
    // picture is sure to be current: the window paints no more than it (all of it when null).
    virtual BoardPicture picture(const Scene& g, const Rect* window_part = nullptr) const = 0;
    // The image slots of the pieces that trays borrow, or null where pieces have none.
    virtual const DDBase* piece_slots() const = 0;
    // Brings the desk image up to date (background and every piece) for exporting the desk.
    virtual void update_desk_image(Scene& g) = 0;

private:
    const uint64_t puzzle_;
};

// The renderer of the puzzle on the desk, chosen when it is first asked for after the puzzle
// changed (the session asks as soon as a puzzle starts): the presenter when the `ddraw` setting
// is TRUE and a puzzle lies on the desk, else the desk image.
Renderer& renderer(Scene& g);
// Drops the renderer with what it keeps (the presenter's image slots); the next call of
// renderer() chooses anew.
void drop_renderer(Scene& g);
// Trays hold pieces by their image slots, so the game offers them only where puzzles are drawn
// through the presenter.
bool trays_possible(const Settings& s);
