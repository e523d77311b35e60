// SkinWin: the main window's own client area in skin mode. It shows the skin's surface and hands
// the pointer on it to the skin (press, release with how long the button was held, hover, drag);
// a short right click asks for a menu. The board window lies over the skin's "game" rectangle,
// so the pointer reaches this widget only on the skin's frame.
#pragma once
#include <QPoint>
#include <QWidget>
#include <functional>

#include "skin/skin.h"

class QTimer;

class SkinWin : public QWidget, public SkinWindow {
    Q_OBJECT
public:
    SkinWin(Skin& skin, const Settings& s, QWidget* parent);
    ~SkinWin() override;

    // What the frame does for the skin.
    std::function<void()> on_close;             // the exit button
    std::function<void(int id)> on_command;      // the start and view buttons
    std::function<void()> on_settings;           // a display changed its setting
    std::function<void(int position, QPoint global)> on_menu;  // popup 0 (file) or 1 (settings)

    // SkinWindow
    void show_now(const Rect& client) override;
    void close_window() override;
    void post_command(int id) override;
    void move_by(int dx, int dy) override;
    void settings_changed() override;
    Rect client_rect() const override;
    int text_width(std::string_view line) const override;
    int font_height() const override;
    int external_leading() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    // The board, a child lying over the skin's frame, is watched for the pointer coming in.
    void childEvent(QChildEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The once-a-second check: the pointer over the board or off the window clears the
    // highlights and the tip. It stays as a fall-back to the events below.
    void hover_check();
    // The pointer has left the frame (off the window, or onto the board, which Qt does not tell
    // the board's parent): no button is under it any more.
    void pointer_gone();

    Skin& skin_;
    const Settings& s_;
    QTimer* clock_ = nullptr;
    quint64 press_time_ = 0;  // of the last left or right press
    // While the window is dragged: where the window was asked to be, and where this widget's
    // origin then is on the screen. Pointer points are taken against these, not against where
    // the window system last reported the window, so a move still on its way does not count twice.
    QPoint drag_window_, drag_origin_;
    bool dragging_ = false;
};
