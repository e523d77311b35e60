// The windows the game draws into, as the core sees them: the board window (with the frame
// around it) and the guide picture window. The Qt layer implements them; tests record them.
#pragma once
#include <cstdint>
#include <string>

#include "base/rect.h"

// What the game needs from the board window and the frame around it.
class BoardWindow {
public:
    virtual ~BoardWindow() = default;
    virtual Rect client_rect() const = 0;          // the board's client rectangle
    virtual void show_now(const Rect& client) = 0;  // invalidate and paint at once
    virtual void repaint_now() = 0;                 // the whole board, at once
    virtual void invalidate() = 0;                  // the whole board, painted later
    // Posts a private message to the board with its two parameters (see base/messages.h).
    virtual void post(int msg, intptr_t wparam = 0, intptr_t lparam = 0) = 0;
    virtual void set_timer(int id, int ms) = 0;
    virtual void kill_timer(int id) = 0;
    virtual void capture_mouse() = 0;
    virtual void release_mouse() = 0;
    virtual void set_title(const std::string& text) = 0;  // the main window's title
    virtual void push_wait_cursor() = 0;
    virtual void push_arrow_cursor() = 0;
    virtual void pop_cursor() = 0;
    virtual void bring_to_front() = 0;
    // Screen pixels per pixel of the desktop's layout (2 on a desktop scaled to 200 %). The
    // board's client rectangle and pointer positions are in screen pixels already; a new puzzle
    // is cut this much larger, so that it keeps its size on the screen with all its detail.
    virtual double pixel_ratio() const { return 1.0; }
};

// The guide picture window, as the game asks for it; the program installs one (Scene::guide).
// At most one guide window exists. A guide window that the player closes by hand is forgotten:
// is_open() is false afterwards, so nothing is repainted into a window that is gone, and the
// next puzzle (with the `image` setting TRUE) opens a new one.
class GuideWindow {
public:
    virtual ~GuideWindow() = default;
    // Closes the open guide window, if any, and opens a new one for g.picture_path. A picture
    // that cannot be loaded leaves no guide window (the loader has shown why).
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // Paints the guide window at once, if it is open.
    virtual void repaint() = 0;
};
