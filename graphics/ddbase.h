// DDBase: the presenter, the second way of putting pieces on the screen.
//
// Instead of composing everything in one desk-sized picture, each piece's picture is uploaded
// once into an image slot (slots are indexed by the piece's group number), and a redraw copies
// the background into a screen-sized back buffer, draws the slot images over it with pure white
// left out, and shows the result on the window. The back buffer's pixel (x, y) is the window's
// client point (x, y).
//
// A slot image is prepared once at upload: each row keeps the list of its opaque spans (runs of
// pixels that are not pure white) and only their pixels, so a redraw copies whole spans and
// never tests colours pixel by pixel, and a slot takes little more memory than the opaque part
// of the picture (a piece's picture is mostly see-through corners).
//
// Misuse (a slot number out of range, a missing bitmap) ends the program through glapi_error
// with module "ddbase".
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/bitmap.h"
#include "base/rect.h"

// The window a presenter shows its back buffer on. The window paints from the presenter's back
// buffer, so showing a rectangle means painting that part of the window at once.
class DDWindow {
public:
    virtual ~DDWindow() = default;
    virtual Rect dd_client_rect() const = 0;
    virtual void dd_show(const Rect& client) = 0;
};

// One uploaded picture of w x h: for each row its opaque spans [x0, x1), and the colour words
// (0x00RRGGBB) of those spans one after the other; everything else is see-through white.
struct DDImage {
    struct Run {
        int32_t x0 = 0, x1 = 0;
        uint32_t at = 0;  // the span's first pixel in `pixels`
    };
    int32_t w = 0, h = 0;
    std::vector<uint32_t> row_runs;  // runs of row y are runs[row_runs[y] .. row_runs[y + 1])
    std::vector<Run> runs;
    PixelVector pixels;  // empty in a shape (DDBase::evict)
    bool shape_only = false;

    // The colour word at (x, y): white where no span lies; -1 (all bits) outside the picture.
    uint32_t at(int x, int y) const;
};

class DDBase {
public:
    explicit DDBase(int capacity);
    ~DDBase();
    DDBase(const DDBase&) = delete;
    DDBase& operator=(const DDBase&) = delete;

    // Starts the presenter: a back buffer of screen_w x screen_h (the screen rectangle) cleared
    // to black, clip region = the screen rectangle, every slot empty, shared count 0.
    void init(int screen_w, int screen_h);
    // Ends it: every slot forgotten (owned images freed), back buffer freed.
    void release();

    // Uploads the picture into slot no (a copy; the caller keeps bm).
    void set_img(int no, const BitMap* bm);
    // Uploads the picture and frees it (the caller's pointer becomes empty); the piece's
    // rendered picture is no longer needed once its slot holds it. With a frame of w x h, the
    // picture is the part of that frame at `at`, and the rest of the frame is see-through.
    void take_img(int no, std::unique_ptr<BitMap>&& bm);
    void take_img(int no, std::unique_ptr<BitMap>&& bm, Point at, int w, int h);
    // Empties slot no.
    void free_img(int no);
    // Lets slot no's colours go and keeps only its shape (its spans): the slot then counts as
    // empty (image, draw, get_pixel) until a picture is uploaded again, and shape(no) still
    // tells which pixels the picture covers. Nothing for an empty slot.
    void evict(int no);

    // Copies bitmap bm from (sx, sy) into rectangle d of the back buffer (the screen rectangle
    // when d is null) and makes d, cut to the screen, the clip region of later draws. Parts of
    // d that bm does not reach are filled with the fill colour (set_fill).
    void back_clear(const Rect* d, const BitMap* bm, int sx, int sy);
    // Draws slot no from (sx, sy) into rectangle d of the back buffer (the screen rectangle when
    // d is null), pure white left out, within the clip region. At a zoom other than 1/1 the slot's
    // picture at that zoom is drawn (zoomed(no, phase)), and (sx, sy) is a point of that picture.
    void draw(const Rect* d, int no, int sx, int sy, Point phase = Point{0, 0});
    // The zoom of the pictures draw() takes, num/den (graphics/scale.h). At 1/1 the slots are
    // drawn as they are.
    void set_zoom(int num, int den);
    // Slot no's picture at the present zoom, after `phase` columns and rows of see-through white
    // (0 .. den - 1: where the picture starts within the window's pixel grid, so that its scaled
    // pixels cover the same source pixels as the window's). Made when first asked for after the
    // slot was uploaded, the zoom changed or the phase moved; null when the slot is empty.
    const DDImage* zoomed(int no, Point phase);
    // Shows rectangle k of the back buffer on the window (its whole client area when k is
    // null); a rectangle wider or higher than the screen is cut to a screen-sized part.
    void flip(DDWindow& w, const Rect* k);
    // The colour at (x, y) of slot no, or of the back buffer for no = -1; CLR_INVALID outside
    // the picture or for an empty slot.
    COLORREF get_pixel(int no, int x, int y) const;

    // Takes over the other presenter's images for the slots below its shared count (shared
    // with it, so that either may free them later without harm to the other).
    void share(const DDBase& other);
    // Forgets the slots below the shared count.
    void unshare();

    int capacity() const { return capacity_; }
    int shared() const { return shared_; }
    void set_shared(int n) { shared_ = n < 0 ? 0 : n > capacity_ ? capacity_ : n; }

    // What lies outside the background bitmap in back_clear (colour reference).
    void set_fill(COLORREF c) { fill_ = colorref_to_pixel(c); }

    // The back buffer (bit type 0, window coordinates), null before init or after release.
    const BitMap* back() const { return back_.get(); }
    // The picture of slot no, null when empty (or only a shape) or out of range.
    const DDImage* image(int no) const;
    // The picture of slot no or the shape it keeps after evict, null when empty or out of range.
    const DDImage* shape(int no) const;
    const Rect& screen() const { return screen_; }
    const Rect& clip() const { return clip_; }
    // Slot image sizes (0 when empty).
    int width(int no) const;
    int height(int no) const;

private:

    int capacity_ = 0;
    std::unique_ptr<BitMap> back_;
    std::vector<std::shared_ptr<const DDImage>> slots_;
    struct Zoomed {
        std::shared_ptr<const DDImage> image;  // the slot at num_/den_ after `phase`
        Point phase;
    };
    std::vector<Zoomed> zoomed_;  // made as drawn
    int num_ = 1, den_ = 1;
    Rect screen_;
    Rect clip_;
    int shared_ = 0;
    uint32_t fill_ = 0;
};
