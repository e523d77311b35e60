// ViewWin: the picture browser's window. A child widget of the board at the board's top-left
// corner, so it stays inside the board with or without a window manager: a border and a caption
// bar of our own drawing (the mode as its title, a close box; dragging the caption moves the
// window within the board) around the 400 x 103 client area, which shows the strip that the core
// (browser/view.h) draws. GUI thread only.
#pragma once
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "base/qt/own_frame.h"
#include "browser/view.h"
#include "play/picture_browser.h"

struct Game;
class JigWin;
class ViewClient;

class ViewWin : public QWidget, public ViewWindow {
    Q_OBJECT
public:
    static constexpr int kBorder = kOwnFrameBorder, kCaption = kOwnFrameCaption;

    ViewWin(Game& g, JigWin* board, const std::string& folder, PickMode mode, PictureLoad load = {});
    ~ViewWin() override;

    View& view() { return *view_; }
    ViewClient* client() { return client_; }
    // Ends the loader and the timers; the window is hidden and deleted soon after.
    void close_browser();

    // ViewWindow
    void invalidate() override;
    void set_timer(int id, int ms) override;
    void kill_timer(int id) override;
    bool post_view_end() override;
    void delete_menu(Point p) override;

signals:
    // The player closed the window with its close box.
    void closed_by_player();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    QRect close_box() const;

    Game& g_;
    JigWin* board_;
    PickMode mode_;
    std::unique_ptr<View> view_;
    ViewClient* client_ = nullptr;
    std::map<int, int> timers_;  // timer id of the browser -> Qt timer id
    QPoint drag_from_;           // where the caption was grabbed, in this widget
    bool dragging_ = false;
    bool closed_ = false;
};

// The client area: paints the strip and hands the pointer to the core. Resting the pointer on a
// thumbnail shows its file's name.
class ViewClient : public QWidget {
    Q_OBJECT
public:
    ViewClient(View& view, QWidget* parent);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    View& view_;
};

// The browser as the board and the frame see it: at most one ViewWin at a time.
class ViewWinHandle : public PictureBrowser {
public:
    ViewWinHandle(Game& g, JigWin* board, PictureLoad load = {});
    ~ViewWinHandle() override;

    void open(const std::string& folder, PickMode mode) override;
    bool exists() const override { return !win_.isNull(); }
    void show() override;
    void hide() override;
    void close() override;
    void mouse_out() override;

    ViewWin* window() const { return win_.data(); }

private:
    Game& g_;
    JigWin* board_;
    PictureLoad load_;
    QPointer<ViewWin> win_;
};
