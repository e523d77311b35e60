// The desk: the fixed-size surface on which the background and the pieces are composed, and
// how the board window shows part of it.
//
// Two bitmaps of the desk size: the background image (colour or picture, see background.h) and
// the desk image (background plus every piece). The board shows the desk image through the view
// offset at the board's zoom: desk point D appears at client point (D - view - drag) * zoom
// (presentation/view_scale.h); view and drag are desk points and lengths.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "construction/cut.h"
#include "graphics/bitmap.h"
#include "settings/settings.h"
#include "presentation/view_scale.h"
#include "base/rect.h"

struct Scene;
class Piece;

// The desk's geometry (client rectangle of the board, view offset, desk size) is the part the
// cutting reads, so Desk extends CutDesk.
struct Desk : CutDesk {
    std::unique_ptr<BitMap> image;  // background plus all pieces, desk coordinates
    std::unique_ptr<BitMap> back;   // background only
    // The desk image has not taken the latest background: while a presenter shows the puzzle,
    // or no puzzle lies on the desk, the desk image is not drawn into, and the board shows
    // `back` in its place. The image takes the background when a puzzle drawn into it starts.
    bool image_stale = false;
    // The bitmap the board shows for the desk outside presenter mode.
    const BitMap* shown() const { return image_stale ? back.get() : image.get(); }
    Point drag;                     // extra shift while the desk is dragged with the right button
    COLORREF near_black = rgb(1, 1, 1);
    COLORREF near_white = rgb(254, 254, 254);
    Size2 screen;  // the screen size at init_window: the size of a presenter's back buffer

    // What the background image was last rendered for (presenter mode renders it on every full
    // redraw, which is only needed when one of these changed).
    struct BackKey {
        uint64_t puzzle = 0;  // serial of the puzzle whose picture the backdrop shows, 0 none
        int32_t back_type = 0, line_num = 0, show_picture = 0, show_picture_lines = 0;
        COLORREF back_color = 0, line_colour = 0;
        double picture_fade[6] = {};
        std::string back_img;
        Point shift;        // view offset + drag offset
        Rect client;
        Size2 desk;
        bool operator==(const BackKey&) const = default;
    };
    BackKey back_key;
    bool back_key_valid = false;

    // The background picture file as last read, with what tells whether the file is still the
    // same, so that redrawing the background (every step of a desk drag) does not read it again.
    struct BackPicture {
        std::string name, path;  // the setting as given, and the file it resolved to
        int64_t size = -1, mtime = 0;
        std::unique_ptr<BitMap> pic;
    };
    BackPicture back_pic;

    // The board's zoom; set_zoom keeps the cutting's copy of the ratio (CutDesk) with it and
    // takes 100 % for a percent that is no step.
    ViewScale zoom;
    void set_zoom(int32_t percent);

    // The desk point at the client's top-left corner: view offset plus drag offset.
    Point shift() const { return {view.x + drag.x, view.y + drag.y}; }
    // The desk point shown at client point c, and the client rectangle that shows desk rectangle
    // r (rounded outwards).
    // (At 100 % a plain offset: the presenter maps every piece on every redraw.)
    Point to_desk(Point c) const {
        if (zoom.percent == 100) return {c.x + view.x + drag.x, c.y + view.y + drag.y};
        return zoom.to_desk(c, shift());
    }
    Rect to_client(Rect r) const {
        if (zoom.percent != 100) return zoom.window_rect(r, shift());
        rect_offset(r, -(view.x + drag.x), -(view.y + drag.y));
        return r;
    }
    // The desk rectangle that client rectangle c shows (rounded outwards).
    Rect to_desk(const Rect& c) const { return zoom.desk_rect(c, shift()); }
    // The desk distance between the desk points under two client points (a pointer's move).
    Point desk_delta(Point from, Point to) const {
        const Point a = zoom.to_desk(from, Point{0, 0}), b = zoom.to_desk(to, Point{0, 0});
        return {b.x - a.x, b.y - a.y};
    }
    // Keeps the view inside the desk for a board of this client size: the visible area (the
    // client size at the zoom, in desk pixels) never leaves the desk's bitmap.
    void clamp_view(const Rect& board_client);
};

// The largest desk side: two desk bitmaps of 8192 x 8192 take 512 MiB together, which is as far
// as a hand-edited settings file may push the memory the desk takes.
constexpr int32_t kMaxDeskSide = 8192;

// The desk size: the desk_w and desk_h settings when desk_w is not 0 (desk_h is then taken as
// it is), else the screen size. A side that would be below 1 (a negative or zero setting, no
// screen) makes the screen size count instead, and sides are kept within 1 .. kMaxDeskSide.
Size2 desk_size(const Settings& s, int screen_w, int screen_h);

// Brings a desk image that waits for the background (Desk::image_stale) up to date: every
// drawing into the desk image outside presenter mode starts with it.
void refresh_image(Desk& d);
// The desk image takes the whole background now, whether it waited for it or not.
void copy_background(Desk& d);

// Board creation: desk size from desk_w/desk_h or the screen (screen_w x screen_h), both images,
// the near-black and near-white probe, the background.
void init_window(Scene& g, int screen_w, int screen_h);
// Board close: drops the desk images.
void finish_window(Scene& g);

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
DeskPaint desk_paint_plan(const Scene& g, const Rect& invalid);

// Jig::disp: the puzzle's renderer draws every piece again within desk rectangle r (all of them
// with r null), presentation/renderer.h.
void jig_disp(Scene& g, const Rect* r);
// The desk image's redraw: for desk rectangle r the background is copied in first, then every
// piece clipped to r; with r null every piece is drawn over what the desk image holds. Pieces
// go in table order (the stacking order); entries not cut yet are passed over.
void compose_desk(Scene& g, const Rect* r);
// Piece::disp: the puzzle's renderer draws the piece, clipped to desk rectangle k when given
// (returns the drawn part), else whole (returns the empty rectangle).
Rect piece_disp(Scene& g, const Piece& p, const Rect* k);
// The desk image's Piece::disp: draws the piece's rendered picture into the desk image with pure
// white left out, clipped to k when given.
Rect compose_piece(Desk& d, const Piece& p, const Rect* k);
// Copies (x, y, w, h) of s from (sx, sy) into the desk image, pure white pixels left out.
void mask_blt(Desk& d, int x, int y, int w, int h, const BitMap& s, int sx, int sy);

// Puts the background back into the desk image at r (desk-image mode: the desk beneath a piece
// that leaves it; the copy of the desk beneath the held piece is the DeskImageRenderer's).
void erase_under(Desk& d, const Rect& r);

// Records that the background image was just rendered for the present settings and view (the
// renderers do it as they take the background); background_current tells whether nothing that
// rendering depends on has changed since.
void note_background_rendered(Scene& g);
bool background_current(const Scene& g);
// piece_export: writes entry i's picture at its current angle as a BMP file. False when there
// is no such piece (error 0) or the file cannot be written (error: why, base/paths.h).
bool piece_export(Scene& g, int i, const std::string& file, int* error = nullptr);
