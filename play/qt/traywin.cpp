#include "play/qt/traywin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <utility>

#include "base/i18n.h"
#include "base/host.h"
#include "base/qt/device_pixels.h"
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

// The board's client points are its device pixels; Qt places windows in logical ones.
Point board_point(const QWidget* board, QPoint global) {
    return to_device(QPointF(board->mapFromGlobal(global)), pixel_ratio(board));
}
QPoint board_global(const QWidget* board, Point board_client) {
    return board->mapToGlobal(to_logical(board_client, pixel_ratio(board)));
}
}  // namespace

TrayWin::TrayWin(Game& g, TrayShelf& shelf, int slot, QWidget* owner, QWidget* board, bool own_frame)
    : QWidget(owner, Qt::Window), g_(g), shelf_(shelf), board_(board), own_frame_(own_frame) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    tray_.slot = slot;
    if (g_.jig) geo_ = tray_geometry(*g_.jig);
    const double ratio = pixel_ratio(board_);
    const QSize screen = to_device(this->screen() ? this->screen()->geometry().size() : QSize(1920, 1080), ratio);
    dd_.init(screen.width(), screen.height());
    setWindowTitle(QString::fromStdString(tray_name(slot)));
    // The row is as high as the board shows its pieces.
    const Size2 size = tray_client_size(geo_);
    const QRect row = to_logical(Rect{0, 0, std::max(size.w, 1), std::max(size.h, 1)}, ratio);
    const int fw = own_frame_ ? 2 * kBorder : 0, fh = own_frame_ ? 2 * kBorder + kCaption : 0;
    resize(row.width() + fw, row.height() + fh);
    move(board_->mapToGlobal(QPoint(0, 0)));
    timer_ = startTimer(IDT_TRAY_SCROLL_MS);
}

TrayWin::~TrayWin() = default;

void TrayWin::retitle() {
    setWindowTitle(QString::fromStdString(tray_title(tray_)));
    // The drawn caption shows the count too.
    if (own_frame_) update(0, 0, width(), kBorder + kCaption);
}

QRect TrayWin::row_area() const {
    if (!own_frame_) return rect();
    return rect().adjusted(kBorder, kBorder + kCaption, -kBorder, -kBorder);
}

QRect TrayWin::close_box() const {
    return own_frame_close_box(width());
}

Rect TrayWin::dd_client_rect() const {
    const QSize s = to_device(row_area().size(), pixel_ratio(this));
    return Rect{0, 0, s.width(), s.height()};
}

Point TrayWin::in_row(QPointF widget) const { return to_device(widget - QPointF(row_area().topLeft()), pixel_ratio(this)); }

void TrayWin::draw() {
    if (width() <= 0 || height() <= 0 || !g_.desk.back) return;
    const Rect client = dd_client_rect();
    // The tray shows the desk's background as the board's top-left corner shows it.
    dd_.set_fill(g_.settings.back_color);
    dd_.back_clear(nullptr, g_.desk.back.get(), 0, 0);
    if (const DDBase* puzzle = renderer(g_).piece_slots()) dd_.share(*puzzle);
    for (const TrayBlit& b : tray_draw_plan(tray_, geo_, client)) {
        if (!dd_.image(b.pno)) continue;
        const Rect d{b.x, client.top, b.x + dd_.width(b.pno) - b.sx, client.bottom};
        dd_.draw(&d, b.pno, b.sx, b.sy);
    }
    dd_.flip(*this, nullptr);
}

void TrayWin::dd_show(const Rect& r) {
    repaint(to_logical(r, pixel_ratio(this)).translated(row_area().topLeft()));
}

void TrayWin::paint_frame(QPainter& p) {
    // Border and caption as the browser draws its own; the row is drawn over the inside.
    paint_own_frame(p, rect(), windowTitle());
}

void TrayWin::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (own_frame_) paint_frame(p);
    const QRect area = row_area();
    const QRect r = e->rect() & area;
    if (r.isEmpty()) return;
    const BitMap* bb = dd_.back();
    if (!bb || !bb->has_picture()) {
        p.fillRect(r, Qt::black);
        return;
    }
    const QImage img(reinterpret_cast<const uchar*>(bb->row(0)), bb->width(), bb->height(),
                     qsizetype(bb->stride()) * 4, QImage::Format_RGB32);
    // The row's pixels are device pixels.
    p.setClipRect(r);
    p.translate(area.topLeft());
    const double ratio = pixel_ratio(this);
    paint_in_device_pixels(p, ratio);
    const Rect d = to_device(r.translated(-area.topLeft()), ratio);
    p.drawImage(QPoint(d.left, d.top), img, QRect(d.left, d.top, d.width(), d.height()));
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
    const QPoint here = mapFromGlobal(board_global(board_, board_client));
    tray_put(tray_, geo_, row_length(), in_row(here).x, pno);
    retitle();
    draw();
}

void TrayWin::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    grab_ = Grab::row;
    if (own_frame_ && !row_area().contains(p)) {
        // The drawn frame: the close box, the caption (which moves the window), or the border.
        grab_ = close_box().contains(p) ? Grab::close : p.y() < kBorder + kCaption ? Grab::caption : Grab::none;
        drag_from_ = e->globalPosition().toPoint() - pos();
        return;
    }
    tray_press(tray_, geo_, row_length(), in_row(e->position()), uint32_t(e->timestamp()));
}

void TrayWin::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    if (grab_ == Grab::caption) {
        // Within the screen, so that the caption can always be reached again.
        QPoint to = e->globalPosition().toPoint() - drag_from_;
        if (const QScreen* s = screen()) {
            const QRect a = s->availableGeometry();
            to.setX(std::clamp(to.x(), a.left() - width() + 40, a.right() - 40));
            to.setY(std::clamp(to.y(), a.top(), a.bottom() - kBorder - kCaption));
        }
        move(to);
        return;
    }
    if (grab_ != Grab::row) return;
    if (tray_drag(tray_, geo_, row_length(), in_row(e->position()), uint32_t(e->timestamp())))
        draw();
}

void TrayWin::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const Grab grab = std::exchange(grab_, Grab::none);
    const QPoint p = e->position().toPoint();
    if (grab == Grab::close && close_box().contains(p)) {
        // As a window manager's close request: a tray holding pieces says so and stays.
        close();
        return;
    }
    if (grab != Grab::row) return;
    const int i = tray_release(tray_, geo_, dd_client_rect(), in_row(e->position()));
    if (i >= 0) {
        const int32_t pno = tray_remove(tray_, geo_, i);
        retitle();
        drop(pno, mapToGlobal(p));
    }
    draw();
}

void TrayWin::drop(int32_t pno, QPoint q) {
    const Point board_client = board_point(board_, q);
    const int slot = shelf_.tray_at_global(q);
    // Over a tray (this one too): the piece goes in there; it stays out of the desk meanwhile.
    if (slot >= 0)
        shelf_.post_put(slot, pno, board_client);
    else
        tray_drop_on_desk(g_, pno, board_client);
}

void TrayWin::timerEvent(QTimerEvent* e) {
    if (e->timerId() == timer_ && tray_tick(tray_, geo_, row_length())) draw();
}

void TrayWin::closeEvent(QCloseEvent* e) {
    if (tray_.count() >= 1) {
        host().message_box(static_cast<QWidget*>(this), ::tr("ピースを出してから閉じてください。"), ::tr("pelto 通知"), MB_OK);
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
        const bool own_frame = !wm_present_();
        auto* w = new TrayWin(g_, *this, s, owner_, board_, own_frame);
        slots_[size_t(s)] = w;
        if (own_frame) w->move(place(w->size(), s));
        w->show();
        // The window manager keeps a tray above the main window, as an owned window.
        keep_above_owner(w, owner_);
        w->raise();
        return true;
    }
    return false;
}

QPoint TrayShelf::place(QSize size, int slot) const {
    auto global_rect = [](const QWidget* w, QRect r) {
        const QPoint o = w->mapToGlobal(r.topLeft());
        return Rect{o.x(), o.y(), o.x() + r.width(), o.y() + r.height()};
    };
    // The part of the board on the screen.
    QRect area(board_->mapToGlobal(QPoint(0, 0)), board_->size());
    if (const QScreen* s = board_->screen()) {
        const QRect avail = s->availableGeometry();
        area = area.intersected(avail).isEmpty() ? avail : area.intersected(avail);
    }
    std::vector<Rect> taken;
    for (const QPointer<TrayWin>& w : slots_)
        if (w && w->isVisible()) taken.push_back(Rect{w->x(), w->y(), w->x() + w->width(), w->y() + w->height()});
    // The board's own windows, the picture browser among them.
    for (const QWidget* c : board_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (c->isVisible() && !c->isWindow()) taken.push_back(global_rect(board_, c->geometry()));
    const Point at = tray_place(Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()},
                                Size2{size.width(), size.height()}, taken, slot);
    return QPoint(at.x, at.y);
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
    return tray_at_global(board_global(board_, board_client));
}

void TrayShelf::post_put(int slot, int32_t pno, Point board_client) {
    if (TrayWin* w = tray(slot)) QCoreApplication::postEvent(w, new TrayPut(pno, board_client));
}

void TrayShelf::close_all() {
    for (const QPointer<TrayWin>& w : slots_)
        if (w) w->close_emptied();
}
