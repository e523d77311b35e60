#include "skin/qt/skinwin.h"

#include <QChildEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "base/messages.h"
#include "base/trace.h"

SkinWin::SkinWin(Skin& skin, const Settings& s, QWidget* parent) : QWidget(parent), skin_(skin), s_(s) {
    setObjectName("SkinWin");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    clock_ = new QTimer(this);
    clock_->setObjectName("IDT_FRAME_CLOCK");
    clock_->setInterval(IDT_FRAME_CLOCK_MS);
    connect(clock_, &QTimer::timeout, this, [this] { hover_check(); });
    clock_->start();
}

SkinWin::~SkinWin() { skin_.detach(); }

void SkinWin::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const BitMap* bm = skin_.surface();
    if (!bm) {
        p.fillRect(e->rect(), Qt::white);
        return;
    }
    const QImage img(reinterpret_cast<const uchar*>(bm->row(0)), bm->width(), bm->height(),
                     qsizetype(bm->stride()) * 4, QImage::Format_RGB32);
    const QRect r = e->rect();
    p.drawImage(r.topLeft(), img, r);
}

void SkinWin::mousePressEvent(QMouseEvent* e) {
    press_time_ = e->timestamp();
    if (e->button() == Qt::RightButton) trace_line("MAIN", "IDM_RBUTTONDOWN\n");
    if (e->button() != Qt::LeftButton) return;
    trace_line("MAIN", "IDM_LBUTTONDOWN\n");
    drag_window_ = window()->pos();
    drag_origin_ = mapToGlobal(QPoint(0, 0));
    dragging_ = true;
    const QPoint p = e->position().toPoint();
    skin_.press(p.x(), p.y());
}

void SkinWin::mouseReleaseEvent(QMouseEvent* e) {
    const quint64 held = e->timestamp() - press_time_;
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        trace_line("MAIN", "IDM_LBUTTONUP\n");
        dragging_ = false;
        const QPoint c = e->globalPosition().toPoint() - drag_origin_;
        skin_.release(c.x(), c.y(), uint32_t(std::min<quint64>(held, UINT32_MAX)));
    } else if (e->button() == Qt::RightButton) {
        trace_line("MAIN", "IDM_RBUTTONUP\n");
        if (held < quint64(std::max(0, s_.click_time)) && on_menu)
            on_menu(p.x() < 5 && p.y() < 5 ? 0 : 1, mapToGlobal(p));
    }
}

void SkinWin::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ && (e->buttons() & Qt::LeftButton)) {
        const QPoint c = e->globalPosition().toPoint() - drag_origin_;
        skin_.drag(c.x(), c.y());
        return;
    }
    const QPoint p = e->position().toPoint();
    skin_.hover(p.x(), p.y());
}

void SkinWin::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    // Off the window (or under a window or menu opened over it): the highlight goes now rather
    // than at the next check.
    pointer_gone();
}

void SkinWin::childEvent(QChildEvent* e) {
    QWidget::childEvent(e);
    // Moving from the frame onto a child brings no leave event to the frame, and the pointer
    // over the board moves the board, not the frame: the child's enter event says it.
    if (e->added() && e->child()->isWidgetType()) e->child()->installEventFilter(this);
    if (e->removed()) e->child()->removeEventFilter(this);
}

bool SkinWin::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Enter && watched->parent() == this) pointer_gone();
    return QWidget::eventFilter(watched, e);
}

void SkinWin::pointer_gone() {
    // Not while the left button is held: a pressed button keeps its picture, and a window being
    // dragged may fall behind the pointer for a moment.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) return;
    skin_.hover(kSkinNowhere, kSkinNowhere);
}

void SkinWin::hover_check() {
    const QPoint p = mapFromGlobal(QCursor::pos());
    skin_.hover_check(p.x(), p.y());
}

void SkinWin::show_now(const Rect& r) {
    const QRect q = QRect(r.left, r.top, r.width(), r.height()).intersected(rect());
    if (!q.isEmpty()) repaint(q);
}

void SkinWin::close_window() {
    // Posted: the press that asked for it is still being handled.
    QTimer::singleShot(0, this, [this] {
        if (on_close) on_close();
    });
}

void SkinWin::post_command(int id) {
    QTimer::singleShot(0, this, [this, id] {
        if (on_command) on_command(id);
    });
}

void SkinWin::move_by(int dx, int dy) {
    drag_window_ += QPoint(dx, dy);
    drag_origin_ += QPoint(dx, dy);
    window()->move(drag_window_);
}

void SkinWin::settings_changed() {
    if (on_settings) on_settings();
}

Rect SkinWin::client_rect() const { return Rect{0, 0, width(), height()}; }

int SkinWin::text_width(std::string_view line) const {
    return fontMetrics().horizontalAdvance(QString::fromUtf8(line.data(), qsizetype(line.size())));
}
int SkinWin::font_height() const { return fontMetrics().height(); }
int SkinWin::external_leading() const { return std::max(0, fontMetrics().leading()); }
