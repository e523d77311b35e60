// The desk: the fixed-size surface on which the background and the pieces are composed, and
// how the board window shows part of it.
//
// Two bitmaps of the desk size: the background image (colour or picture, see background.h) and
// the desk image (background plus every piece). The board shows the desk image through the view
// offset: desk point D appears at client point D - view - drag.
#pragma once
#include <memory>

#include "construction/cut.h"
#include "graphics/bitmap.h"
#include "settings/settings.h"
#include "shell/base/rect.h"

struct Game;
class Piece;

// The desk's geometry (client rectangle of the board, view offset, desk size) is the part the
// cutting reads, so Desk extends CutDesk.
struct Desk : CutDesk {
    std::unique_ptr<BitMap> image;  // background plus all pieces, desk coordinates
    std::unique_ptr<BitMap> back;   // background only
    Point drag;                     // extra shift while the desk is dragged with the right button
    COLORREF near_black = rgb(1, 1, 1);
    COLORREF near_white = rgb(254, 254, 254);

    // The desk point shown at client point c, and back.
    Point to_desk(Point c) const { return {c.x + view.x + drag.x, c.y + view.y + drag.y}; }
    Rect to_client(Rect r) const {
        rect_offset(r, -(view.x + drag.x), -(view.y + drag.y));
        return r;
    }
};

// The largest desk side: two desk bitmaps of 8192 x 8192 take 512 MiB together, which is as far
// as a hand-edited settings file may push the memory the desk takes.
constexpr int32_t kMaxDeskSide = 8192;

// The desk size: the desk_w and desk_h settings when desk_w is not 0 (desk_h is then taken as
// it is), else the screen size. A side that would be below 1 (a negative or zero setting, no
// screen) makes the screen size count instead, and sides are kept within 1 .. kMaxDeskSide.
Size2 desk_size(const Settings& s, int screen_w, int screen_h);

// Board creation: desk size from desk_w/desk_h or the screen (screen_w x screen_h), both images,
// the near-black and near-white probe, the background.
void init_window(Game& g, int screen_w, int screen_h);
// Board close: drops the desk images.
void finish_window(Game& g);

// What the board paints for an invalid client rectangle. The board shows the desk image through
// the view and drag offsets; where the window reaches beyond the desk image (a desk smaller than
// the window, or a desk dragged past its edge) it shows the plain background colour (back_color,
// which also lies under every picture background), so no stale or undefined pixels appear.
struct DeskPaint {
    Rect src;            // desk-image rectangle to copy as it is; all zero when none
    Point dst;           // client point that receives src's top-left pixel
    Rect outside[4];     // client rectangles beyond the desk image, to fill with `fill`
    int n_outside = 0;
    COLORREF fill = 0;   // colour reference of those areas
};
DeskPaint desk_paint_plan(const Game& g, const Rect& invalid);

// Jig::disp: redraws the desk image for desk rectangle r (background copied in first, then every
// piece clipped to r), or, with r null, draws every piece over what the desk image holds.
// Pieces go in table order (the stacking order); entries not cut yet are passed over.
void jig_disp(Game& g, const Rect* r);
// Piece::disp: draws the piece's rendered picture into the desk image with pure white left out;
// clipped to k when given (returns the drawn part), else whole (returns the empty rectangle).
Rect piece_disp(Game& g, const Piece& p, const Rect* k);
// Copies (x, y, w, h) of s from (sx, sy) into the desk image, pure white pixels left out.
void mask_blt(Desk& d, int x, int y, int w, int h, const BitMap& s, int sx, int sy);

// The desk under the held piece (desk-image mode): erase_under puts the background back at r;
// save_under copies the desk image at the held piece's R into the puzzle's `under`;
// restore_under copies `under` back at r (the piece's old R).
void erase_under(Game& g, const Rect& r);
void save_under(Game& g);
void restore_under(Game& g, const Rect& r);
