#include "presentation/qt/imagewin.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "base/i18n.h"
#include "presentation/qt/owned_window.h"
#include "base/trace.h"

ImageWin::ImageWin(Scene& g, std::unique_ptr<Guide> guide, QWidget* board)
    : QWidget(board, Qt::Window), g_(g), guide_(std::move(guide)), board_(board) {
    setObjectName("ImageWin");
    setWindowTitle(QString::fromUtf8(::tr("全体")));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The player may close it by hand; the handle then forgets it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Showing the window leaves the keyboard with the frame, where the game keys are pressed.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

ImageWin::~ImageWin() = default;

void ImageWin::paintEvent(QPaintEvent* e) {
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    if (!canvas_ || canvas_->width() != w || canvas_->height() != h)
        canvas_ = std::make_unique<BitMap>(0, w, h, "img", __LINE__);
    guide_paint(g_, *guide_, *canvas_);
    QImage img(reinterpret_cast<const uchar*>(canvas_->row(0)), canvas_->width(), canvas_->height(),
               qsizetype(canvas_->stride()) * 4, QImage::Format_RGB32);
    QPainter p(this);
    p.drawImage(e->rect().topLeft(), img, e->rect());
}

void ImageWin::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    check_frame();
    // A plain resize refits the picture; minimising and maximising leave it as it is.
    if (isMinimized() || isMaximized()) return;
    guide_resize(*guide_, width(), height());
    update();
}

void ImageWin::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    check_frame();
}

void ImageWin::check_frame() {
    if (!first_frame_ || frameGeometry().size() == size()) return;
    auto f = std::move(first_frame_);
    first_frame_ = nullptr;
    QTimer::singleShot(0, this, f);
}

void ImageWin::keyPressEvent(QKeyEvent* e) { forward_key(e); }
void ImageWin::keyReleaseEvent(QKeyEvent* e) { forward_key(e); }

void ImageWin::forward_key(QKeyEvent* e) {
    // The keys are the game's wherever the player pressed them: they go on to the frame's key
    // handling (Esc, for one, saves without asking and closes). They are posted, because closing
    // the board destroys this window.
    QWidget* frame = board_ ? board_->window() : nullptr;
    if (!frame) {
        e->ignore();
        return;
    }
    QCoreApplication::postEvent(frame, e->clone());
}

ImageWinHandle::ImageWinHandle(Scene& g, QWidget* board, QObject* parent)
    : QObject(parent), g_(g), board_(board) {}

// The game may be gone already (the handle can outlive it as a child of the frame): only the
// window is looked at here.
ImageWinHandle::~ImageWinHandle() { delete win_.data(); }

void ImageWinHandle::open() {
    close();
    if (!board_) return;
    trace_line("img", "create\n");
    QScreen* screen = board_->screen() ? board_->screen() : QGuiApplication::primaryScreen();
    const QSize ss = screen ? screen->size() : QSize(1, 1);
    std::unique_ptr<Guide> gd = guide_create(g_, ss.width(), ss.height());
    if (!gd) return;  // the picture cannot be loaded: no guide window
    const Size2 client = guide_client_size(*gd);
    win_ = new ImageWin(g_, std::move(gd), board_);
    win_->resize(client.w, client.h);
    place();
    win_->show();
    // The guide window stays above the frame, also when the player clicks the board.
    keep_above_owner(win_, board_->window());
    // Once framed the window is placed again with the frame's real size: at once where the
    // platform frames windows itself, later where a window manager does.
    place();
    QTimer::singleShot(0, win_.data(), [this] { place(); });
    win_->on_first_frame([this] { place(); });
}

void ImageWinHandle::place() {
    if (!win_ || !board_) return;
    const QPoint tl = board_->mapToGlobal(QPoint(0, 0));
    const Rect board{tl.x(), tl.y(), tl.x() + board_->width(), tl.y() + board_->height()};
    const QRect frame = win_->frameGeometry();
    const Point p = guide_place(board, frame.width(), frame.height());
    win_->move(p.x, p.y);
}

void ImageWinHandle::close() {
    if (!win_) return;
    ImageWin* w = win_.data();
    win_.clear();
    w->close();  // deleted once control is back in the event loop
}

void ImageWinHandle::repaint() {
    if (win_) win_->repaint();
}
