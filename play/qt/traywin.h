// The piece trays' windows: up to ten small windows owned by the main window, each showing its
// row of parked pieces through a presenter of its own that borrows the puzzle presenter's piece
// images. TrayShelf keeps the ten slots and is how the game reaches the trays.
#pragma once
#include <QPointer>
#include <QWidget>
#include <array>

#include "graphics/ddbase.h"
#include "play/game.h"
#include "play/tray.h"

class TrayShelf;

class TrayWin : public QWidget, public DDWindow {
    Q_OBJECT
public:
    TrayWin(Game& g, TrayShelf& shelf, int slot, QWidget* owner, QWidget* board);
    ~TrayWin() override;

    const Tray& tray() const { return tray_; }
    // IDM_TRAY_PUT: the piece pno, dropped at board client point p.
    void put(int32_t pno, Point board_client);
    // The puzzle ends: the tray lets its pieces go with it and closes.
    void close_emptied();

    // DDWindow
    Rect dd_client_rect() const override { return Rect{0, 0, width(), height()}; }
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

private:
    void draw();
    void retitle();
    // A piece taken out at global point q: into the tray there, or onto the desk.
    void drop(int32_t pno, QPoint q);

    Game& g_;
    TrayShelf& shelf_;
    QWidget* board_;
    Tray tray_;
    TrayGeometry geo_;
    DDBase dd_{1000};
    int timer_ = 0;
};

class TrayShelf : public TrayWindows {
public:
    TrayShelf(Game& g, QWidget* owner, QWidget* board) : g_(g), owner_(owner), board_(board) {}

    // Opens a tray in the first free slot at the board's top-left corner. False when all ten
    // slots are taken.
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
    std::array<QPointer<TrayWin>, kMaxTrays> slots_{};
};
