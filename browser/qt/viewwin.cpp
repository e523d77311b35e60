/*
 * A Qt window that holds the picture browser inside the board. ViewWin draws its own border and
 * caption, lets the caption drag it within the board, and maps Qt timers to the View core's timer
 * ids. ViewClient paints the core's bitmap and passes pointer and tool-tip events to it.
 * ViewWinHandle keeps at most one ViewWin: it closes the old window before opening a new one, and
 * deletes windows later rather than at once. The construction order matters: the View first, then
 * the ViewClient that refers to it, and only then create().
 */
#include "browser/qt/viewwin.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QHelpEvent>
#include <QTimerEvent>
#include <QToolTip>

#include "base/i18n.h"
#include "browser/thumbnail.h"
#include "play/game.h"
#include "base/messages.h"
#include "play/qt/jigwin.h"

namespace {
// The outer size is the view area plus a border on each side; the height also adds the caption
// strip.
constexpr int kFrameW = kViewWidth + 2 * ViewWin::kBorder;
constexpr int kFrameH = kViewHeight + ViewWin::kCaption + 2 * ViewWin::kBorder;
Point point_of(const QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    return Point{p.x(), p.y()};
}
}  // namespace

ViewWin::ViewWin(Game& g, JigWin* board, const std::string& folder, PickMode mode, PictureLoad load)
    : QWidget(board), g_(g), board_(board), mode_(mode) {
    setObjectName("ViewWin");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QString::fromUtf8(::tr(pick_caption(mode))));
    // At the board's top-left corner, with exactly 400 x 103 inside the frame.
    setGeometry(0, 0, kFrameW, kFrameH);
    // The core must exist before ViewClient, which keeps a reference to it, and create() runs only
    // after the client has its geometry.
    view_ = std::make_unique<View>(*this, folder, ::tr(pick_caption(mode)), std::move(load));
    client_ = new ViewClient(*view_, this);
    client_->setGeometry(kBorder, kBorder + kCaption, kViewWidth, kViewHeight);
    view_->create();
    show();
    raise();
}

ViewWin::~ViewWin() {
    close_browser();
    // The client area goes before the core it shows.
    delete client_;
    client_ = nullptr;
}

void ViewWin::close_browser() {
    // Closing happens only once. Once closed_ is set, set_timer starts nothing new, so no timer
    // can reach a closed core.
    if (closed_) return;
    closed_ = true;
    view_->close();
    for (const auto& [id, qt_id] : timers_) killTimer(qt_id);
    timers_.clear();
}

void ViewWin::invalidate() {
    if (client_) client_->update();
}

void ViewWin::set_timer(int id, int ms) {
    if (closed_) return;
    // Any timer already running under this id is killed first, so each id maps to exactly one Qt
    // timer. timerEvent relies on this when it looks the id up.
    kill_timer(id);
    timers_[id] = startTimer(ms, Qt::PreciseTimer);
}

void ViewWin::kill_timer(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    killTimer(it->second);
    timers_.erase(it);
}

bool ViewWin::post_view_end() {
    // The pick travels with the message: the board needs nothing more from the browser.
    if (!g_.win || !board_) return false;
    board_->post_pick(BrowserPick{mode_, view_->chosen()});
    return true;
}

void ViewWin::delete_menu(Point p) {
    QMenu menu(this);
    QAction* del = menu.addAction(QString::fromUtf8(::tr("削除")));
    // The menu's exec runs a nested event loop, and the browser may close during it, so the
    // command is sent only if it is still open.
    if (menu.exec(client_->mapToGlobal(QPoint(p.x, p.y))) == del && !closed_) view_->command(IDM_VIEW_DELETE);
}

QRect ViewWin::close_box() const {
    return own_frame_close_box(width());
}

void ViewWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Border and caption; the client area paints itself.
    paint_own_frame(p, rect(), windowTitle());
}

void ViewWin::mousePressEvent(QMouseEvent* e) {
    view_->mouse_out();
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    // A drag starts only from the caption strip outside the close box. A press on the close box
    // does nothing until the button is released.
    if (!close_box().contains(p) && p.y() < kBorder + kCaption) {
        dragging_ = true;
        drag_from_ = p;
    }
}

void ViewWin::mouseMoveEvent(QMouseEvent* e) {
    // Over the caption or the border: nothing in the strip stays highlighted.
    view_->mouse_out();
    if (!dragging_ || !parentWidget()) return;
    // The caption moves the window within the board.
    QPoint to = pos() + e->position().toPoint() - drag_from_;
    const QWidget* b = parentWidget();
    // max(0, …) keeps the clamp range valid when the board is smaller than the window. In that
    // case the window is pinned at 0.
    to.setX(std::clamp(to.x(), 0, std::max(0, b->width() - width())));
    to.setY(std::clamp(to.y(), 0, std::max(0, b->height() - height())));
    move(to);
}

void ViewWin::mouseReleaseEvent(QMouseEvent* e) {
    const bool was_dragging = dragging_;
    dragging_ = false;
    // The close box closes the window only when the press did not start a drag.
    if (e->button() == Qt::LeftButton && !was_dragging && close_box().contains(e->position().toPoint()))
        emit closed_by_player();
}

void ViewWin::timerEvent(QTimerEvent* e) {
    // Qt's timer id is mapped back to the core's id by a linear search. Ids that match no entry
    // are ignored.
    for (const auto& [id, qt_id] : timers_)
        if (qt_id == e->timerId()) {
            view_->timer(id);
            return;
        }
}

ViewClient::ViewClient(View& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName("ViewClient");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

bool ViewClient::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    const auto* help = static_cast<QHelpEvent*>(e);
    view_.mouse_move(Point{help->pos().x(), help->pos().y()});
    const std::string name = view_.hover_name();
    if (name.empty()) {
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    // The name stays while the pointer stays on its thumbnail.
    const QRect slot((view_.hover() - 1) * kThumbSize, 0, kThumbSize, kThumbSize);
    QToolTip::showText(help->globalPos(), QString::fromStdString(name), this, slot);
    return true;
}

void ViewClient::paintEvent(QPaintEvent* e) {
    const BitMap& bm = view_.image();
    // The QImage reads the bitmap's rows in place. The stride, in 4-byte pixels, times 4 gives the
    // bytes per line.
    QImage img(reinterpret_cast<const uchar*>(bm.row(0)), bm.width(), bm.height(), qsizetype(bm.stride()) * 4,
               QImage::Format_RGB32);
    QPainter p(this);
    p.drawImage(e->rect().topLeft(), img, e->rect());
}

void ViewClient::mouseMoveEvent(QMouseEvent* e) { view_.mouse_move(point_of(e)); }

void ViewClient::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) view_.button_down(point_of(e));
}

void ViewClient::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) view_.button_up(point_of(e));
    else if (e->button() == Qt::RightButton) view_.right_button_up(point_of(e));
}

void ViewClient::leaveEvent(QEvent*) { view_.mouse_out(); }

ViewWinHandle::ViewWinHandle(Game& g, JigWin* board, PictureLoad load) : g_(g), board_(board), load_(std::move(load)) {}

ViewWinHandle::~ViewWinHandle() {
    close();
    // The game's pointer is cleared only if it still points to this handle.
    if (g_.browser == this) g_.browser = nullptr;
}

void ViewWinHandle::open(const std::string& folder, PickMode mode) {
    close();
    if (!board_) return;
    win_ = new ViewWin(g_, board_, folder, mode, load_);
    // Because the window itself is the connection's context object, the connection ends when the
    // window is deleted.
    QObject::connect(win_.data(), &ViewWin::closed_by_player, win_.data(), [this] { close(); });
}

void ViewWinHandle::show() {
    if (!win_) return;
    win_->show();
    win_->raise();
}

void ViewWinHandle::hide() {
    if (win_) win_->hide();
}

void ViewWinHandle::close() {
    if (!win_) return;
    ViewWin* w = win_.data();
    // win_ is cleared first, so a close() reached again from inside close_browser or hide returns
    // at once.
    win_ = nullptr;
    w->close_browser();
    w->hide();
    // The window may be closing from inside one of its own events.
    w->deleteLater();
}

void ViewWinHandle::mouse_out() {
    if (win_) win_->view().mouse_out();
}

