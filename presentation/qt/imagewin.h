// ImageWin: the guide picture window "全体". A thin Qt window over presentation/guide.h: it
// refits the picture when the player resizes it, paints what guide_paint composes, and passes
// the keys on to the frame. ImageWinHandle is the program's one guide window handle, the
// GuideWindow the game asks to open, close and repaint the window.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "presentation/scene.h"
#include "presentation/guide.h"

class ImageWin : public QWidget {
    Q_OBJECT
public:
    // A top-level window owned by board's window; the guide state comes loaded and fitted.
    ImageWin(Scene& g, std::unique_ptr<Guide> guide, QWidget* board);
    ~ImageWin() override;

    const Guide& guide() const { return *guide_; }
    // Called once, when the window first has a frame around it (a window manager adds one some
    // time after the window is shown).
    void on_first_frame(std::function<void()> f) { first_frame_ = std::move(f); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void forward_key(QKeyEvent* e);
    void check_frame();

    Scene& g_;
    std::unique_ptr<Guide> guide_;
    std::unique_ptr<BitMap> canvas_;  // what the window shows, client size
    QWidget* board_;
    std::function<void()> first_frame_;
};

class ImageWinHandle : public QObject, public GuideWindow {
    Q_OBJECT
public:
    // board: the board window, the guide window's parent and the rectangle it is placed against.
    ImageWinHandle(Scene& g, QWidget* board, QObject* parent = nullptr);
    ~ImageWinHandle() override;

    void open() override;
    void close() override;
    bool is_open() const override { return !win_.isNull(); }
    void repaint() override;

    ImageWin* window() const { return win_.data(); }

private:
    // Puts the window's bottom-right corner on the board's client bottom-right corner.
    void place();

    Scene& g_;
    QPointer<QWidget> board_;
    // Cleared by Qt when the window is destroyed, also when the player closes it by hand: the
    // game then forgets the window (see GuideWindow).
    QPointer<ImageWin> win_;
};
