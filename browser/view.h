// The picture browser (ViewWin) without its window: a strip of 80 x 80 thumbnails of one folder,
// five at a time, two arrows to scroll it, and an indicator that blinks while the loader makes
// thumbnails. A left click picks a picture (for a new puzzle or the background, by the mode),
// a right click offers to delete the file.
//
// Everything the window shows is drawn into image() (400 x 103); the window copies it to the
// screen. The window turns its events into the calls below. GUI thread only; the loader's
// worker is reached only through Loader.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/rect.h"
#include "browser/loader.h"
#include "graphics/bitmap.h"

// What the browser needs from its window.
class ViewWindow {
public:
    virtual ~ViewWindow() = default;
    virtual void invalidate() = 0;  // repaint the client area
    virtual void set_timer(int id, int ms) = 0;
    virtual void kill_timer(int id) = 0;
    // Tells the board that a picture was picked (IDM_VIEW_END). False when the message could
    // not be sent.
    virtual bool post_view_end() = 0;
    // Offers "削除" at client point p; the choice comes back as command(IDM_VIEW_DELETE).
    virtual void delete_menu(Point p) = 0;
};

inline constexpr int kViewWidth = 400, kViewHeight = 103;
inline constexpr int IDM_VIEW_DELETE = 400;  // the popup menu's "削除"
// Hover codes: 1..5 a thumbnail slot, these two the arrows.
inline constexpr int kHoverLeft = 10, kHoverRight = 20;

class View {
public:
    // folder ends in a separator; mode is the caption: "選択" or "背景選択".
    View(ViewWindow& win, std::string folder, std::string mode, PictureLoad load = {});
    ~View();  // closes
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Creation: the ground, the buttons, the loader and the two timers.
    void create();
    // Close: the loader ends (the picture it is reading is cancelled), the timers stop.
    void close();

    void timer(int id);
    void mouse_move(Point p);
    void mouse_out();  // the pointer is over the caption, the border or the board
    void button_down(Point p);
    void button_up(Point p);
    void right_button_up(Point p);
    void command(int id);

    const BitMap& image() const { return image_; }
    const std::string& mode() const { return mode_; }
    const std::string& chosen() const { return chosen_; }
    int hover() const { return hover_; }
    int first() const { return first_; }
    int last_index() const { return int(thumbs_.size()) - 1; }
    // Each thumbnail's file, exactly as the folder names it: what a pick hands on and what
    // 削除 deletes.
    const std::vector<std::string>& paths() const { return paths_; }
    // The name of the file under the pointer (hover on a thumbnail), readable (readable_name);
    // "" when the pointer is on no thumbnail.
    std::string hover_name() const;
    // The line shown when the folder has no pictures: where to put them.
    std::string empty_hint() const;
    bool loading() const { return !loader_.finished(); }

    // The hand-over and the indicator, as their timers run them.
    void load_tick();
    void intro_tick();
    void scroll_tick();

private:
    void draw_thumb(int slot, int index, COLORREF frame);
    void draw_arrows();
    void draw_row();  // thumbnails first..first+4 into the slots, then the arrows
    void initial_row(int first_new);
    void scroll(int dir);
    void redraw_after_delete();
    void draw_empty_hint();
    void set_hover(int h);
    void refresh_hover();
    void paint_hover(int code, bool on);

    ViewWindow& win_;
    std::string folder_, mode_, chosen_;
    std::string real_folder_;  // folder_ as the file system names it
    BitMap image_;
    std::vector<std::unique_ptr<BitMap>> thumbs_;
    std::vector<std::string> paths_;  // the path of each thumbnail, in the same order
    int first_ = 0, hover_ = 0, scroll_dir_ = 0, target_ = -1, intro_ = 0;
    Loader loader_;
};
