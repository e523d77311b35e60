#include "play/qt/traywin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "base/host.h"
#include "base/messages.h"
#include "presentation/desk.h"
#include "presentation/qt/owned_window.h"

namespace {
// IDM_TRAY_PUT on its way to a tray: the piece and the drop point in board client coordinates.
struct TrayPut : QEvent {
    TrayPut(int32_t pno, Point p) : QEvent(QEvent::Type(IDM_TRAY_PUT)), pno(pno), p(p) {}
    int32_t pno;
    Point p;
};

Point to_point(QPoint q) { return Point{q.x(), q.y()}; }
QPoint to_qpoint(Point p) { return QPoint(p.x, p.y); }
}  // namespace

TrayWin::TrayWin(Game& g, TrayShelf& shelf, int slot, QWidget* owner, QWidget* board)
    : QWidget(owner, Qt::Window), g_(g), shelf_(shelf), board_(board) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    tray_.slot = slot;
    if (g_.jig) geo_ = tray_geometry(*g_.jig);
    const QSize screen = this->screen() ? this->screen()->geometry().size() : QSize(1920, 1080);
    dd_.init(screen.width(), screen.height());
    setWindowTitle(QString::fromStdString(tray_name(slot)));
    const Size2 size = tray_client_size(geo_);
    resize(std::max(size.w, 1), std::max(size.h, 1));
    move(board_->mapToGlobal(QPoint(0, 0)));
    timer_ = startTimer(IDT_TRAY_SCROLL_MS);
}

TrayWin::~TrayWin() = default;

void TrayWin::retitle() { setWindowTitle(QString::fromStdString(tray_title(tray_))); }

void TrayWin::draw() {
    if (width() <= 0 || height() <= 0 || !g_.desk.back) return;
    const Rect client = dd_client_rect();
    // The tray shows the desk's background as the board's top-left corner shows it.
    dd_.set_fill(g_.settings.back_color);
    dd_.back_clear(nullptr, g_.desk.back.get(), 0, 0);
    if (const DDBase* puzzle = presenter(g_)) dd_.share(*puzzle);
    for (const TrayBlit& b : tray_draw_plan(tray_, geo_, client)) {
        if (!dd_.image(b.pno)) continue;
        const Rect d{b.x, client.top, b.x + dd_.width(b.pno) - b.sx, client.bottom};
        dd_.draw(&d, b.pno, b.sx, b.sy);
    }
    dd_.flip(*this, nullptr);
}

void TrayWin::dd_show(const Rect& r) { repaint(QRect(r.left, r.top, r.width(), r.height())); }

void TrayWin::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const BitMap* bb = dd_.back();
    if (!bb || !bb->has_picture()) {
        p.fillRect(e->rect(), Qt::black);
        return;
    }
    const QImage img(reinterpret_cast<const uchar*>(bb->row(0)), bb->width(), bb->height(),
                     qsizetype(bb->stride()) * 4, QImage::Format_RGB32);
    p.drawImage(e->rect().topLeft(), img, e->rect());
}

void TrayWin::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The row keeps its turn within its length; a row that no longer fills the window stops.
    tray_scroll(tray_, geo_, 0);
    draw();
}

bool TrayWin::event(QEvent* e) {
    if (e->type() == QEvent::Type(IDM_TRAY_PUT)) {
        const auto* m = static_cast<const TrayPut*>(e);
        put(m->pno, m->p);
        return true;
    }
    return QWidget::event(e);
}

void TrayWin::put(int32_t pno, Point board_client) {
    const QPoint here = mapFromGlobal(board_->mapToGlobal(to_qpoint(board_client)));
    tray_put(tray_, geo_, width(), here.x(), pno);
    retitle();
    draw();
}

void TrayWin::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    tray_press(tray_, geo_, width(), to_point(e->position().toPoint()), uint32_t(e->timestamp()));
}

void TrayWin::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    if (tray_drag(tray_, geo_, width(), to_point(e->position().toPoint()), uint32_t(e->timestamp()))) draw();
}

void TrayWin::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    const int i = tray_release(tray_, geo_, dd_client_rect(), to_point(p));
    if (i >= 0) {
        const int32_t pno = tray_remove(tray_, geo_, i);
        retitle();
        drop(pno, mapToGlobal(p));
    }
    draw();
}

void TrayWin::drop(int32_t pno, QPoint q) {
    const Point board_client = to_point(board_->mapFromGlobal(q));
    const int slot = shelf_.tray_at_global(q);
    // Over a tray (this one too): the piece goes in there; it stays out of the desk meanwhile.
    if (slot >= 0)
        shelf_.post_put(slot, pno, board_client);
    else
        tray_drop_on_desk(g_, pno, board_client);
}

void TrayWin::timerEvent(QTimerEvent* e) {
    if (e->timerId() == timer_ && tray_tick(tray_, geo_, width())) draw();
}

void TrayWin::closeEvent(QCloseEvent* e) {
    if (tray_.count() >= 1) {
        host().message_box(static_cast<QWidget*>(this), "ピースを出してから閉じてください。", "pelto 通知", MB_OK);
        e->ignore();
        return;
    }
    killTimer(timer_);
    // The borrowed images belong to the puzzle's presenter.
    dd_.unshare();
    dd_.release();
    shelf_.forget(this);
    e->accept();
}

void TrayWin::close_emptied() {
    tray_.pieces.clear();
    close();
}

// ---- the shelf ---------------------------------------------------------------------------------

bool TrayShelf::open() {
    for (int s = 0; s < kMaxTrays; ++s) {
        if (slots_[size_t(s)]) continue;
        auto* w = new TrayWin(g_, *this, s, owner_, board_);
        slots_[size_t(s)] = w;
        w->show();
        // The window manager keeps a tray above the main window, as an owned window.
        keep_above_owner(w, owner_);
        w->raise();
        return true;
    }
    return false;
}

int TrayShelf::tray_at_global(QPoint q) const {
    const QWidget* top = QApplication::topLevelAt(q);
    for (int s = 0; s < kMaxTrays; ++s)
        if (top && slots_[size_t(s)].data() == top) return s;
    return -1;
}

void TrayShelf::forget(const TrayWin* w) {
    for (QPointer<TrayWin>& slot : slots_)
        if (slot == w) slot = nullptr;
}

int TrayShelf::tray_at(Point board_client) const {
    return tray_at_global(board_->mapToGlobal(QPoint(board_client.x, board_client.y)));
}

void TrayShelf::post_put(int slot, int32_t pno, Point board_client) {
    if (TrayWin* w = tray(slot)) QCoreApplication::postEvent(w, new TrayPut(pno, board_client));
}

void TrayShelf::close_all() {
    for (const QPointer<TrayWin>& w : slots_)
        if (w) w->close_emptied();
}
