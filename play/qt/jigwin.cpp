#include "play/qt/jigwin.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimerEvent>
#include <QUrl>
#include <QWheelEvent>

#include "base/qt/device_pixels.h"
#include "play/board.h"
#include "play/zoom.h"
#include "base/messages.h"
#include "presentation/desk.h"
#include "base/trace.h"

namespace {
unsigned key_flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    unsigned k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}
// The board counts in device pixels (base/qt/device_pixels.h).
PointerEvent pointer(const QWidget* w, const QMouseEvent* e) {
    PointerEvent p;
    p.p = to_device(e->position(), pixel_ratio(w));
    p.time = uint32_t(e->timestamp());
    p.keys = key_flags(e->buttons(), e->modifiers());
    return p;
}
}  // namespace

JigWin::JigWin(Game& g, QMainWindow* frame, QWidget* parent) : QWidget(parent), g_(g), frame_(frame) {
    setObjectName("JigWin");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(true);
    frame_timer_.setSingleShot(true);
    frame_timer_.setTimerType(Qt::PreciseTimer);
    connect(&frame_timer_, &QTimer::timeout, this, &JigWin::show_waiting);
    g_.win = this;
}

JigWin::~JigWin() {
    for (; cursor_depth_ > 0; --cursor_depth_) QApplication::restoreOverrideCursor();
    if (g_.win == this) g_.win = nullptr;
}

void JigWin::create_board() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize size = to_device(s->size(), s->devicePixelRatio());
    board_create(g_, size.width(), size.height());
}

Rect JigWin::client_rect() const {
    const QSize s = to_device(size(), ::pixel_ratio(this));
    return Rect{0, 0, s.width(), s.height()};
}

double JigWin::pixel_ratio() const { return ::pixel_ratio(this); }

// The board shows what changed at most once per display frame. A rectangle that comes sooner
// after the last frame waits, joined with the others, for the next one; the frame timer shows
// what is still waiting when no further rectangle comes. The cutting of a large puzzle or the
// resume of a saved game so shows its pieces one by one at the display's pace, instead of
// painting and flushing to the X server for every piece.
void JigWin::show_now(const Rect& r) {
    const QRect q = to_logical(r, ::pixel_ratio(this)).intersected(rect());
    if (q.isEmpty()) return;
    waiting_ += q;
    const qint64 since = since_frame_.isValid() ? since_frame_.elapsed() : kFrameMs;
    if (since >= kFrameMs) {
        show_waiting();
    } else if (!frame_timer_.isActive()) {
        frame_timer_.start(int(kFrameMs - since));
    }
}

void JigWin::show_waiting() {
    frame_timer_.stop();
    since_frame_.start();
    const QRegion r = waiting_;
    waiting_ = QRegion();
    if (!r.isEmpty()) repaint(r);
    if (title_waits_) {
        title_waits_ = false;
        if (frame_) frame_->setWindowTitle(waiting_title_);
    }
}

void JigWin::repaint_now() {
    frame_timer_.stop();
    waiting_ = QRegion();
    since_frame_.start();
    repaint();
    if (title_waits_) show_waiting();
}
void JigWin::invalidate() { update(); }

namespace {
// A private message on its way to the board, with its two parameters.
struct PostedMessage : QEvent {
    PostedMessage(int msg, intptr_t w, intptr_t l) : QEvent(QEvent::Type(msg)), wparam(w), lparam(l) {}
    intptr_t wparam, lparam;
};

// The picture browser's pick on its way to the board.
struct PostedPick : QEvent {
    explicit PostedPick(BrowserPick p) : QEvent(QEvent::Type(int(IDM_VIEW_END))), pick(std::move(p)) {}
    BrowserPick pick;
};
}  // namespace

void JigWin::post(int msg, intptr_t wparam, intptr_t lparam) {
    QCoreApplication::postEvent(this, new PostedMessage(msg, wparam, lparam));
}

void JigWin::post_pick(BrowserPick pick) { QCoreApplication::postEvent(this, new PostedPick(std::move(pick))); }

void JigWin::set_timer(int id, int ms) {
    kill_timer(id);
    // Precise: a coarse timer may fire up to 5% early, and the play clock would then lag a second.
    timers_[id] = startTimer(ms, Qt::PreciseTimer);
}

void JigWin::kill_timer(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    killTimer(it->second);
    timers_.erase(it);
}

void JigWin::set_title(const std::string& text) {
    // The cutting count changes with every piece: while pieces are cut, the title keeps to the
    // frames too. Any other title (the play clock's first) shows at once.
    const QString t = QString::fromStdString(text);
    if (g_.jig && g_.jig->cutting() && since_frame_.isValid() && since_frame_.elapsed() < kFrameMs) {
        waiting_title_ = t;
        title_waits_ = true;
        if (!frame_timer_.isActive()) frame_timer_.start(int(kFrameMs - since_frame_.elapsed()));
        return;
    }
    title_waits_ = false;
    if (frame_) frame_->setWindowTitle(t);
}

void JigWin::push_wait_cursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++cursor_depth_;
}

void JigWin::push_arrow_cursor() {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    ++cursor_depth_;
}

void JigWin::pop_cursor() {
    // The bottom cursor (the arrow pushed at creation) stays.
    if (cursor_depth_ <= 1) return;
    QApplication::restoreOverrideCursor();
    --cursor_depth_;
}

void JigWin::bring_to_front() {
    window()->raise();
    window()->activateWindow();
}

bool JigWin::event(QEvent* e) {
    const int type = int(e->type());
    if (const auto* pick = dynamic_cast<const PostedPick*>(e)) {
        view_end(g_, pick->pick);
        return true;
    }
    // A screen of another pixel ratio: the board's client rectangle in device pixels changed
    // while its size in the layout did not.
    if (e->type() == QEvent::ScreenChangeInternal)
        QMetaObject::invokeMethod(this, [this] { board_resized(g_); }, Qt::QueuedConnection);
    if (type >= 0xF400 && type <= 0xFFFF) {
        if (type == IDM_RESIZE_BOARD && parentWidget())
            setGeometry(0, 0, parentWidget()->width() + 1, parentWidget()->height() + 1);
        const auto* m = dynamic_cast<const PostedMessage*>(e);
        board_posted(g_, type, m ? m->wparam : 0, m ? m->lparam : 0);
        return true;
    }
    return QWidget::event(e);
}

void JigWin::paintEvent(QPaintEvent* e) {
    trace_line("jig", "WM_PAINT\n");
    QPainter p(this);
    // Everything below is in the board's device pixels.
    const double ratio = ::pixel_ratio(this);
    paint_in_device_pixels(p, ratio);
    const Rect d = to_device(e->rect(), ratio);
    const QRect dirty(d.left, d.top, d.width(), d.height());
    QRect covered;  // the client part drawn from a bitmap
    // The renderer says which bitmap shows and where; its rows are shown straight from memory.
    const BoardPicture pic = renderer(g_).picture(g_, &d);
    if (const BitMap* shown = pic.bitmap; shown && shown->has_picture()) {
        QImage img(reinterpret_cast<const uchar*>(shown->row(0)), shown->width(), shown->height(),
                   qsizetype(shown->stride()) * 4, QImage::Format_RGB32);
        const QRect src = dirty.translated(pic.origin.x, pic.origin.y).intersected(img.rect());
        covered = src.translated(-pic.origin.x, -pic.origin.y);
        if (!src.isEmpty()) p.drawImage(covered.topLeft(), img, src);
    }
    // What lies beyond the bitmap shows the background colour.
    const uint32_t bc = g_.settings.back_color;
    const QColor fill(int(bc & 0xFF), int((bc >> 8) & 0xFF), int((bc >> 16) & 0xFF));
    for (const QRect& r : QRegion(dirty).subtracted(QRegion(covered))) p.fillRect(r, fill);
    const BoardState& b = g_.board;
    if (g_.jig && (b.pointer_state == PointerMode::band || b.pointer_state == PointerMode::band_done)) {
        // The selection band: a dotted black outline through the corners as the pointer gave
        // them, a device pixel wide.
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.drawLine(b.band.left, b.band.top, b.band.left, b.band.bottom);
        p.drawLine(b.band.left, b.band.bottom, b.band.right, b.band.bottom);
        p.drawLine(b.band.right, b.band.bottom, b.band.right, b.band.top);
        p.drawLine(b.band.right, b.band.top, b.band.left, b.band.top);
    }
}

void JigWin::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) board_button_down(g_, Button::left, pointer(this, e));
    else if (e->button() == Qt::RightButton) board_button_down(g_, Button::right, pointer(this, e));
}

void JigWin::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) board_button_up(g_, Button::left, pointer(this, e));
    else if (e->button() == Qt::RightButton) board_button_up(g_, Button::right, pointer(this, e));
}

void JigWin::mouseMoveEvent(QMouseEvent* e) { board_mouse_move(g_, pointer(this, e)); }

void JigWin::wheelEvent(QWheelEvent* e) {
    if (!(e->modifiers() & Qt::ControlModifier)) {
        wheel_rest_ = 0;
        e->ignore();
        return;
    }
    e->accept();
    // A notch is 120; finer wheels add up to notches.
    wheel_rest_ += e->angleDelta().y();
    const int notches = wheel_rest_ / 120;
    wheel_rest_ -= notches * 120;
    if (notches == 0) return;
    step_board_zoom(g_, notches, to_device(e->position(), ::pixel_ratio(this)));
}

void JigWin::timerEvent(QTimerEvent* e) {
    for (const auto& [id, qt_id] : timers_)
        if (qt_id == e->timerId()) {
            board_timer(g_, id);
            return;
        }
}

void JigWin::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void JigWin::dropEvent(QDropEvent* e) {
    for (const QUrl& url : e->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        e->acceptProposedAction();
        // The file's name as bytes: a name that is no UTF-8 arrives percent-encoded byte by byte,
        // which toLocalFile would turn into replacement characters.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        board_drop_file(g_, bytes.toStdString());
        return;
    }
}
