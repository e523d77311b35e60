#include "editor/qt/editwin.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "base/i18n.h"
#include "base/host.h"
#include "base/paths.h"
#include "base/write_failure.h"

EditWin::EditWin(std::string settings_file, QWidget* parent)
    : QWidget(parent), settings_file_(std::move(settings_file)) {
    setWindowTitle("peltorc");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);  // moves arrive while the button is held
    setFocusPolicy(Qt::StrongFocus);  // Ctrl+Z and Esc
    load_settings(editor_.settings, settings_file_);
    screen_ = std::make_unique<BitMap>(0, kEditorWidth, kEditorHeight, "peltorc", __LINE__);
    resize(kEditorWidth, kEditorHeight);
}

EditWin::~EditWin() = default;

void EditWin::paintEvent(QPaintEvent* e) {
    editor_paint(editor_, *screen_);
    const QImage img(reinterpret_cast<const uchar*>(screen_->row(0)), screen_->width(), screen_->height(),
                     qsizetype(screen_->stride()) * 4, QImage::Format_RGB32);
    QPainter p(this);
    p.fillRect(e->rect(), Qt::white);  // beyond the picture, when the window is made larger
    p.drawImage(e->rect().topLeft(), img, e->rect());
}

void EditWin::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    if (editor_press(editor_, Point{p.x(), p.y()})) update();
}

void EditWin::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (editor_move(editor_, Point{p.x(), p.y()})) update();
}

void EditWin::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) editor_release(editor_);
}

void EditWin::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Z && e->modifiers() == Qt::ControlModifier) {
        if (editor_undo(editor_)) update();
    } else if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        leave();
    } else {
        QWidget::keyPressEvent(e);
    }
}

// Esc: with shapes changed since the start the player chooses to write them (はい), to leave the
// file as it was (いいえ) or to stay (キャンセル); with nothing changed the file stays as it was.
void EditWin::leave() {
    if (editor_changed(editor_)) {
        const int answer = host().message_box(static_cast<QWidget*>(this), ::tr("変更を保存しますか？"), ::tr("保存確認"),
                                              MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        if (answer == IDNO) saved_ = true;
    } else {
        saved_ = true;
    }
    close();
}

void EditWin::closeEvent(QCloseEvent* e) {
    // Closing the window always writes the settings file. One that cannot be written is left as
    // it was, and the player learns that the shapes are lost and why (a game folder that must not
    // be written was told at start).
    int error = 0;
    if (!saved_ && !save_settings(editor_.settings, settings_file_, &error) && error != kWriteRefusedFolder)
        tell_write_failure(static_cast<QWidget*>(this), settings_file_, error, ::tr("peltorc 通知"));
    saved_ = true;
    e->accept();
}
