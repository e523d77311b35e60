// BitMap: the one raster surface of the game, a software picture of 32-bit pixels 0x00RRGGBB.
//
// Every puzzle picture, piece picture, desk, background, thumbnail and skin part is a BitMap.
// Operations never hand an error back: a failure ends the program through glapi_error with the
// caller's module name and line. Coordinates outside the picture are clipped, never written.
//
// Colours passed to operations (pen, brush, fill, text, get_pixel/set_pixel) are colour
// references 0x00BBGGRR, made with rgb(); pixels in memory are 0x00RRGGBB words. The settings
// keep colours as colour references too (red + 256 * green + 65536 * blue).
//
// Bit types:
//   0  an ordinary picture; rows stored top row first, so the Qt layer shows the memory as it is.
//   1  a mask: only black and white; any colour copied in becomes white when it is pure white
//      and black otherwise, and copies out of it give black and white again.
//   2  a picture for pixel work: get_bits() gives the rows bottom row first, width words each.
// There are no device contexts in this raster, so nothing has to be acquired before drawing or
// released after it; the pen and brush stay set until they are set again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/rect.h"
#include "graphics/pixels.h"

using COLORREF = uint32_t;
constexpr COLORREF rgb(uint32_t r, uint32_t g, uint32_t b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr uint32_t get_r(COLORREF c) { return c & 0xFF; }
constexpr uint32_t get_g(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr uint32_t get_b(COLORREF c) { return (c >> 16) & 0xFF; }
// Colour reference <-> pixel word.
constexpr uint32_t colorref_to_pixel(COLORREF c) { return (get_r(c) << 16) | (get_g(c) << 8) | get_b(c); }
constexpr COLORREF pixel_to_colorref(uint32_t p) { return rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Raster operations of bit_blt and stretch_blt.
enum : uint32_t {
    SRCCOPY = 0x00CC0020,     // dest = src
    NOTSRCCOPY = 0x00330008,  // dest = ~src
    SRCPAINT = 0x00EE0086,    // dest = dest | src
    SRCAND = 0x008800C6,      // dest = dest & src
};
// Flood fill types.
enum : int { FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1 };

// What get_object reports.
struct BitmapInfo {
    int type = 0;         // always 0
    int width = 0;
    int height = 0;
    int width_bytes = 0;  // bytes per row
    int planes = 1;
    int bits_pixel = 32;  // 1 for bit type 1
    void* bits = nullptr; // the bottom-up rows for bit type 2, else null
};

// Why the last BitMap::load gave no picture. Only the name's refusal and JPEG failures show a
// message of their own; a caller that wants to tell the player why a BMP file failed asks the
// bitmap afterwards (BitMap::load_failure) and words the message itself.
enum class LoadFailure {
    none,           // the last load gave a picture, or there was no load yet
    name_refused,   // the extension is not .BMP, .JPG or .JPEG (message shown)
    cannot_open,    // missing, not a regular file (a folder, a pipe), or not readable
    not_a_picture,  // the content is not a picture the loaders can read (damaged, another format)
    too_large,      // a picture larger than the game can hold
};

class BitMap;
// Draws UTF-8 text onto a bitmap with its top-left at (x, y). The Qt layer installs one; without
// it text_out draws nothing.
using TextRenderer = void (*)(BitMap& bm, int x, int y, std::string_view utf8, COLORREF colour);
void set_text_renderer(TextRenderer r);
TextRenderer current_text_renderer();

class BitMap {
public:
    BitMap(int bit_type, int width, int height, const char* mod, int line);
    // A bitmap whose pixels are left as the memory holds them: only for callers that write every
    // pixel before any is read (a new bitmap is otherwise black).
    static std::unique_ptr<BitMap> unfilled(int bit_type, int width, int height, const char* mod, int line);
    ~BitMap();
    BitMap(const BitMap&) = delete;
    BitMap& operator=(const BitMap&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int bit_type() const { return bit_type_; }
    // False after a failed load: the bitmap then holds no picture (0 x 0).
    bool has_picture() const { return width_ > 0 && height_ > 0; }

    // Bottom-up rows (first word = bottom-left pixel); only for bit type 2, else fatal
    // "NOT DIB FORMAT" with code 0.
    uint32_t* get_bits(const char* mod, int line);

    // Row y counted from the top, for any bit type. Rows are width() words; the distance from
    // one row to the next one down is stride() words (negative for bit type 2).
    uint32_t* row(int y) { return top_ + ptrdiff_t(y) * stride_; }
    const uint32_t* row(int y) const { return top_ + ptrdiff_t(y) * stride_; }
    ptrdiff_t stride() const { return stride_; }

    int set_pen(COLORREF colour, int width, const char* mod, int line);
    int set_pen(COLORREF colour, const char* mod, int line) { return set_pen(colour, 1, mod, line); }
    int set_brush(COLORREF colour, const char* mod, int line);
    // A brush that fills nothing: shapes are only outlined with the pen (until set_brush).
    void set_hollow_brush() { brush_hollow_ = true; }

    int pat_blt(int x, int y, int w, int h, COLORREF colour, const char* mod, int line);
    int bit_blt(int x, int y, int w, int h, const BitMap& src, int sx, int sy, uint32_t rop,
                const char* mod, int line);
    // Colour-on-colour stretch: rows and columns are dropped or repeated, never blended.
    int stretch_blt(int x, int y, int w, int h, const BitMap& src, int sx, int sy, int sw, int sh,
                    uint32_t rop, const char* mod, int line);
    // A chain of cubic Bezier curves through n = 3k + 1 points with the current pen. The line
    // is one pixel wide and 8-connected (a 4-connected fill cannot cross it); the last pixel of
    // the chain is not drawn.
    int poly_bezier(const Point* pts, int n, const char* mod, int line);
    // Straight lines from pts[0] through pts[n-1] with the current pen, last pixel not drawn.
    int polyline(const Point* pts, int n, const char* mod, int line);
    // 4-connected fill with the current brush from (x, y): FLOODFILLBORDER spreads until pixels
    // of colour, FLOODFILLSURFACE fills the area that has colour.
    int flood_fill(int x, int y, COLORREF colour, int type, const char* mod, int line);
    // Outline (x1,y1)-(x1,y2)-(x2,y2)-(x2,y1)-(x1,y1) with the current pen.
    int frame_rect(int x1, int y1, int x2, int y2, const char* mod, int line);
    int text_out(int x, int y, const char* text, int len, COLORREF colour, const char* mod, int line);
    // Ellipse in the box (right and bottom exclusive), outlined with the pen, filled with the brush.
    int ellipse(int left, int top, int right, int bottom, const char* mod, int line);
    int get_object(BitmapInfo* out, const char* mod, int line) const;

    // Replaces the picture by a BMP or JPEG file (the extension in any letter case; name is left
    // as it is). Returns 1 when a picture was loaded, else 0; on 0 the
    // bitmap holds no picture and load_failure() tells why. A refused name and every JPEG
    // failure are reported with a message box here; a BMP failure is not (see LoadFailure).
    // A JPEG photo larger than the game holds is loaded reduced (see picture_jpeg.h).
    int load(std::string& name, const char* mod, int line);
    // Why the last load failed; LoadFailure::none after a successful one.
    LoadFailure load_failure() const { return load_failure_; }

    // Pixel access as colour references; get_pixel outside the picture gives CLR_INVALID and
    // set_pixel outside it does nothing.
    COLORREF get_pixel(int x, int y) const;
    void set_pixel(int x, int y, COLORREF colour);

    // Replaces the picture with one of w x h pixels given as top-down rows of 0x00RRGGBB
    // (used by the picture loaders). The bit type is kept.
    void replace_pixels(int w, int h, PixelVector&& top_down);
    void replace_pixels(int w, int h, const std::vector<uint32_t>& top_down);
    // Drops the picture (0 x 0).
    void clear_picture();

    COLORREF pen_colour() const { return pen_colour_; }
    int pen_width() const { return pen_width_; }
    COLORREF brush_colour() const { return brush_colour_; }

private:
    struct Unfilled {};
    BitMap(int bit_type, int width, int height, Unfilled, const char* mod, int line);
    void set_layout();
    void plot_pen(int x, int y);

    PixelVector pixels_;
    uint32_t* top_ = nullptr;
    ptrdiff_t stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bit_type_ = 0;
    COLORREF pen_colour_ = rgb(0, 0, 0);   // a new bitmap draws with a black pen
    int pen_width_ = 1;
    COLORREF brush_colour_ = rgb(255, 255, 255);  // and fills with a white brush
    bool brush_hollow_ = false;
    LoadFailure load_failure_ = LoadFailure::none;
};

// Writes the rectangle (x, y, w, h) of bm as an uncompressed 24-bit BMP file; w == 0 writes the
// whole bitmap. The file is replaced whole or not at all, with the checks of the game's writer
// (base/paths.h write_file_unflushed: links of other users, read-only files, a folder the game
// must not write). Returns false when it was not written, with the reason in error (when
// given); the caller tells the player.
bool bmpsave(const std::string& file, const BitMap& bm, int x, int y, int w, int h, int* error = nullptr);
