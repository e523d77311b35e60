// The piece trays' windows: up to ten small windows owned by the main window, each showing its
// row of parked pieces through a presenter of its own that borrows the puzzle presenter's piece
// images. TrayShelf keeps the ten slots and is how the game reaches the trays.
//
// Without a window manager nobody frames, places or moves a tray: it then draws a border and a
// caption of its own (its title and a close box; dragging the caption moves the window), and the
// shelf places each new tray where it covers neither another tray nor the picture browser.
// GUI thread only.
#pragma once
#include <QPointer>
#include <QWidget>
#include <array>

#include "base/qt/own_frame.h"
#include "base/qt/qt_host.h"
#include "graphics/ddbase.h"
#include "play/game.h"
#include "play/tray.h"

class QPainter;
class TrayShelf;

class TrayWin : public QWidget, public DDWindow {
    Q_OBJECT
public:
    static constexpr int kBorder = kOwnFrameBorder, kCaption = kOwnFrameCaption;

    // own_frame: no window manager frames the window, so it draws its own border and caption.
    TrayWin(Game& g, TrayShelf& shelf, int slot, QWidget* owner, QWidget* board, bool own_frame = false);
    ~TrayWin() override;

    const Tray& tray() const { return tray_; }
    // IDM_TRAY_PUT: the piece pno, dropped at board client point p.
    void put(int32_t pno, Point board_client);
    // The puzzle ends: the tray lets its pieces go with it and closes.
    void close_emptied();

    bool own_frame() const { return own_frame_; }
    // Where the row is shown, in this widget: all of it, or inside the drawn border and caption.
    QRect row_area() const;
    // The drawn close box (own frame only).
    QRect close_box() const;

    // DDWindow: the row's client area, in device pixels as the board's (base/qt/device_pixels.h).
    Rect dd_client_rect() const override;
    void dd_show(const Rect& client) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

public:
    // Shows the caption (name and piece count) again, in the language now in force.
    void retitle();

private:
    void draw();
    void paint_frame(QPainter& p);
    // A point of this widget in the row's client coordinates.
    Point in_row(QPointF widget) const;
    // The row's length in its client coordinates.
    int row_length() const { return dd_client_rect().right; }
    // A piece taken out at global point q: into the tray there, or onto the desk.
    void drop(int32_t pno, QPoint q);

    Game& g_;
    TrayShelf& shelf_;
    QWidget* board_;
    Tray tray_;
    TrayGeometry geo_;
    DDBase dd_{1000};
    int timer_ = 0;
    const bool own_frame_;
    // What the left button holds since its press: the row, the drawn caption or close box.
    enum class Grab { none, row, caption, close } grab_ = Grab::none;
    QPoint drag_from_;  // the caption's grab: pointer minus window position, global
};

class TrayShelf : public TrayWindows {
public:
    // wm_present says whether a window manager frames and places the windows now.
    TrayShelf(Game& g, QWidget* owner, QWidget* board, bool (*wm_present)() = window_manager_present)
        : g_(g), owner_(owner), board_(board), wm_present_(wm_present) {}

    // Opens a tray in the first free slot: at the board's top-left corner under a window
    // manager, else where it covers no other tray and not the browser. False when all ten slots
    // are taken.
    bool open();
    // The tray window of a slot, or null.
    TrayWin* tray(int slot) const { return slot >= 0 && slot < kMaxTrays ? slots_[size_t(slot)] : nullptr; }
    // The tray window at global point q, -1 for none.
    int tray_at_global(QPoint q) const;
    // A tray window closed: its slot is free again.
    void forget(const TrayWin* w);

    // TrayWindows
    int tray_at(Point board_client) const override;
    void post_put(int slot, int32_t pno, Point board_client) override;
    void close_all() override;

private:
    Game& g_;
    QWidget* owner_;
    QWidget* board_;
    bool (*wm_present_)();
    std::array<QPointer<TrayWin>, kMaxTrays> slots_{};

    // Where a tray of this frame size goes without a window manager (global).
    QPoint place(QSize size, int slot) const;
};
