// The skin: with the `skin` setting TRUE the main window has no caption, border or menu bar and
// is drawn from the pictures named in the skin description (SKIN\SKIN.TXT): a background that
// gives the window its size, the board's rectangle, decorations, seven push buttons and two
// displays that show the piece count and the scaling size.
//
// The skin composes everything on one surface bitmap, which the main window shows as its own
// client area; the board window covers the "game" rectangle. Pointer input on the frame reaches
// the skin through press / release / hover / drag. Everything here runs on the user-interface
// thread. Every operation does nothing while the skin is not in force (skin setting FALSE, or no
// usable background picture).
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/rect.h"
#include "graphics/bitmap.h"
#include "settings/settings.h"

class TextFile;
class RC_TEXT;

// Element indices. The names are fixed; indices 3, 7, 8, 16, 17 and 20 have none.
enum SkinIndex : int {
    SKIN_WIN = 0,    // background: the window's size and picture
    SKIN_GAME = 1,   // the board's rectangle
    SKIN_GUIDE = 2,  // a rectangle read and kept for skin authors; not used
    SKIN_FIX_A = 4,
    SKIN_FIX_B = 5,
    SKIN_FIX_C = 6,
    SKIN_EXIT = 9,
    SKIN_START = 10,
    SKIN_VIEW = 11,
    SKIN_NUM_UP = 12,
    SKIN_NUM_DN = 13,
    SKIN_SZ_UP = 14,
    SKIN_SZ_DN = 15,
    SKIN_NUM = 18,  // piece-count display
    SKIN_SZ = 19,   // scaling-size display
    kSkinElements = 21,
};
inline constexpr int kSkinFirstButton = SKIN_EXIT, kSkinLastButton = SKIN_SZ_DN;
inline constexpr int kSkinMaxValues = 10;
// The largest position or size, either way, that a skin line or picture may give: window
// coordinates are 16-bit numbers on the screen, and within this reach every edge and sum the
// skin works out stays far from the limits of an int. A line with a number beyond it, or with a
// picture wider or taller, is refused and told.
inline constexpr int kSkinCoordMax = 32767;
// Bytes of a tip text that are kept (cut before a character that would not fit whole).
inline constexpr size_t kSkinTextMax = 63;
// Button states.
enum : int { SKIN_NORMAL = 0, SKIN_LIT = 1, SKIN_PRESSED = 2 };
// The main window's commands the buttons give: the picture list and the restart.
inline constexpr int kSkinCommandBrowse = 201;
inline constexpr int kSkinCommandRestart = 202;
// The point the once-a-second check hovers at: outside every button.
inline constexpr int kSkinNowhere = 9000;

// The element's name, "" for an unused index.
const char* skin_name(int index);

struct SkinElement {
    int enabled = 0;
    int x = 0, y = 0, right = 0, bottom = 0, w = 0, h = 0;
    int count = 0;    // states or values
    int current = 0;  // button state, or the display's value index
    std::array<std::unique_ptr<BitMap>, kSkinMaxValues> bitmaps;
    std::array<int, kSkinMaxValues> values{};
    std::string text;  // a button's tip; lines are separated by backslash + n
    Rect rect() const { return Rect{x, y, right, bottom}; }
    // The point lies in the element, its right and bottom edges included.
    bool holds(int px, int py) const { return px >= x && py >= y && px <= right && py <= bottom; }
};

// What the skin needs from the main window.
class SkinWindow {
public:
    virtual ~SkinWindow() = default;
    // Paints this client rectangle from the surface at once.
    virtual void show_now(const Rect& client) = 0;
    // Asks for the main window to close (handled after the current event).
    virtual void close_window() = 0;
    // Runs a main window command after the current event.
    virtual void post_command(int id) = 0;
    // Moves the window by (dx, dy), keeping its size.
    virtual void move_by(int dx, int dy) = 0;
    // The piece count or scaling size changed: the menu's marks follow.
    virtual void settings_changed() = 0;
    virtual Rect client_rect() const = 0;
    // The window's font, for the tip box: a line's width, the font's height and its external
    // leading (the gap the font asks for between lines).
    virtual int text_width(std::string_view line) const = 0;
    virtual int font_height() const = 0;
    virtual int external_leading() const = 0;
};

class Skin {
public:
    explicit Skin(Settings& s) : s_(s) {}

    // Start-up: when the skin setting is TRUE reads the skin description file (nothing is read
    // when it cannot be opened) and puts the skin in force when the background loaded. A skin
    // asked for but without a usable background is told to the player once; the program then
    // keeps the normal framed window. Returns whether the skin is in force.
    bool start(const std::string& file);
    // Reads a skin description (every element cleared first). Shows the messages of missing
    // pictures, display values the menu does not offer, and positions, sizes or pictures beyond
    // kSkinCoordMax, each refusing its line; a display sets its setting to one of its values.
    void load(TextFile& f);

    bool active() const { return active_; }
    // The frame: at (win_left, win_top) with the background's size. False when not in force.
    bool frame_rect(Rect& r) const;
    // Where the board goes in the frame's client area: the "game" rectangle, one pixel more
    // each way. The rectangle is cut back to the background picture at start, so the board
    // never reaches past the window.
    Rect board_rect() const;

    // The main window is created: makes the surface (screen-sized, white) and draws the skin on
    // it. w stays the window the skin talks to until detach.
    void attach(SkinWindow* w, int screen_w, int screen_h);
    void detach();
    // What the main window's client area shows; null before attach or when not in force.
    const BitMap* surface() const { return surface_.get(); }

    // The whole skin on the surface: background, then every enabled element.
    void draw();
    // A piece count / scaling size chosen in the menu: shown when the display offers it.
    // Returns the value, or the display's current value when it does not offer it (the value
    // itself when the skin is not in force).
    int set_num(int v) { return set_value(SKIN_NUM, v); }
    int set_sz(int v) { return set_value(SKIN_SZ, v); }
    // The displays follow the settings where they offer them (a resumed game brings its own
    // piece count and scaling); a display that changes is painted at once.
    void follow_settings();

    // Pointer input on the frame's client area.
    void press(int x, int y);
    void release(int x, int y, uint32_t held_ms);
    void hover(int x, int y);
    void drag(int x, int y);
    // The once-a-second check, with the pointer in client coordinates: over the board or off
    // the window, every highlight and the tip go.
    void hover_check(int x, int y);

    const SkinElement& element(int i) const { return el_[size_t(i)]; }
    int hover_button() const { return hover_; }
    // The tip box on the surface; all zero when none is shown.
    const Rect& tip_rect() const { return tip_box_; }

private:
    void clear();
    // Cuts the "game" rectangle back to the background picture.
    void clip_board();
    bool read_line(int i, RC_TEXT& rc);
    bool within_reach(int i, std::initializer_list<int> numbers) const;
    bool read_display(SkinElement& e, int i, RC_TEXT& rc);
    bool load_bitmap(SkinElement& e, int i, int s);
    int set_value(int display, int v);
    void step(int display, int direction);
    // Draws the element's bitmap b over its rectangle of the background, white see-through.
    void blt(int i, int b);
    // blt, then paints the element's rectangle at once.
    void show(int i, int b);
    void set_state(int i, int state);
    void tip_show(int i, int x, int y);
    // The part of the surface in area that an element was just drawn over: taken into the tip
    // box's save area, and the tip box drawn over it again.
    void tip_over(const Rect& area);
    void tip_hide();

    Settings& s_;
    std::array<SkinElement, kSkinElements> el_;
    bool active_ = false;
    SkinWindow* win_ = nullptr;
    std::unique_ptr<BitMap> surface_;
    Point anchor_;
    int hover_ = -1;
    Rect tip_box_;
    std::unique_ptr<BitMap> tip_save_, tip_image_;
};

// The values of a display line after its count n: the first kSkinMaxValues values (-1 for a
// word that is no number, and one -1 where the line ends before n values), the rest read past so
// that the text word follows them. The reading ends with the line's words whatever n says; words
// is how many were read as values.
struct SkinDisplayValues {
    std::vector<int> values;
    int words = 0;
};
SkinDisplayValues skin_display_values(RC_TEXT& rc, int n);

// A tip text's lines: split at each backslash + n.
std::vector<std::string> skin_tip_lines(std::string_view text);
