// JigWin: the board window. A thin Qt widget over the board's game play: it turns pointer,
// timer, drop and posted events into board calls and paints the visible part of the desk.
#pragma once
#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <map>

#include "play/game.h"
#include "play/picture_browser.h"

class QMainWindow;

class JigWin : public QWidget, public BoardWindow {
    Q_OBJECT
public:
    JigWin(Game& g, QMainWindow* frame, QWidget* parent);
    ~JigWin() override;

    // Board creation: builds the desk and starts the command-line picture's puzzle.
    void create_board();

    // BoardWindow
    Rect client_rect() const override;
    void show_now(const Rect& client) override;
    void repaint_now() override;
    void invalidate() override;
    void post(int msg, intptr_t wparam = 0, intptr_t lparam = 0) override;
    // Posts the browser's pick (IDM_VIEW_END) with its mode and path; the board answers with
    // view_end when the event arrives.
    void post_pick(BrowserPick pick);
    void set_timer(int id, int ms) override;
    void kill_timer(int id) override;
    void capture_mouse() override {}
    void release_mouse() override {}
    void set_title(const std::string& text) override;
    void push_wait_cursor() override;
    void push_arrow_cursor() override;
    void pop_cursor() override;
    void bring_to_front() override;
    double pixel_ratio() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    // Ctrl + wheel: the board's zoom, a step for each notch, around the pointer.
    void wheelEvent(QWheelEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    static constexpr qint64 kFrameMs = 16;  // one frame of a 60 Hz display
    void show_waiting();  // shows the waiting rectangles and title now

    Game& g_;
    QMainWindow* frame_;
    std::map<int, int> timers_;  // timer id of the game -> Qt timer id
    int cursor_depth_ = 0;
    int wheel_rest_ = 0;  // wheel turn (eighths of a degree) short of a whole notch
    QRegion waiting_;            // rectangles waiting for the next frame
    QString waiting_title_;      // a cutting-count title waiting for the next frame
    bool title_waits_ = false;
    QElapsedTimer since_frame_;  // since the last frame was shown
    QTimer frame_timer_;         // shows what waits when nothing else comes
};
