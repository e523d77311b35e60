/*
 * Qt's modal boxes: message boxes that any thread may ask for but only the GUI thread shows, and
 * the colour dialog. A worker thread's request goes into waiting_ under mutex_, and a queued call
 * makes the GUI thread run serve_waiting_threads. That function shows each box, stores the answer
 * and signals answered_, while the worker sleeps on answered_ until its own request is done. Every
 * box and dialog holds a FocusReturn for its whole life, so the focus goes back once it has
 * closed.
 */
#include "base/qt/qt_host.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "base/i18n.h"

namespace {
// Colour references are 0x00BBGGRR.
QColor to_qcolor(uint32_t ref) { return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF)); }
// The inverse of to_qcolor: red 0x12, green 0x34 and blue 0x56 give 0x00563412, and alpha is
// dropped.
uint32_t to_colour_ref(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }
}  // namespace

int QtHost::message_box(WindowId owner, std::string_view text, std::string_view caption,
                        unsigned type) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or on the GUI thread itself, the box is shown directly.
    if (!app || QThread::currentThread() == app->thread()) return show_box(owner, text, caption, type);
    // Shared, so the request stays alive for both the waiting worker and the GUI thread that
    // answers it.
    auto req = std::make_shared<BoxRequest>();
    req->owner = owner;
    req->text = std::string(text);
    req->caption = std::string(caption);
    req->type = type;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(req);
    }
    // There is one queued call per request; a call that finds the queue already drained returns at
    // once.
    QMetaObject::invokeMethod(app, [this] { serve_waiting_threads(); }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked under the lock, so an answer signalled before this wait begins is
    // not missed, and notify_all for another request does not release this one.
    answered_.wait(lock, [&] { return req->done; });
    return req->answer;
}

void QtHost::serve_waiting_threads() {
    for (;;) {
        std::shared_ptr<BoxRequest> req;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (waiting_.empty()) return;
            req = waiting_.front();
            waiting_.pop_front();
        }
        // The box runs with the lock released, so other threads can queue requests while it is
        // open.
        const int answer = show_box(req->owner, req->text, req->caption, req->type);
        std::lock_guard<std::mutex> lock(mutex_);
        req->answer = answer;
        req->done = true;
        answered_.notify_all();
    }
}

FocusReturn::FocusReturn() : window_(QApplication::activeWindow()) {}

FocusReturn::~FocusReturn() {
    // QPointer becomes null if the window was deleted while the box was open.
    if (window_ && window_->isVisible()) window_->activateWindow();
}

int QtHost::show_box(WindowId owner, std::string_view text, std::string_view caption, unsigned type) {
    const FocusReturn focus;
    QMessageBox box(QtHost::widget(owner));
    box.setWindowTitle(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    box.setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    // The high nibble of type picks the icon and the low nibble picks the buttons.
    switch (type & 0xF0) {
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Buttons in the order the game's questions are written for, the first one the default.
    struct B { const char* text; int id; };
    std::vector<B> buttons;
    switch (type & 0xF) {
    case MB_OKCANCEL: buttons = {{tr("OK"), IDOK}, {tr("キャンセル"), IDCANCEL}}; break;
    case MB_YESNOCANCEL: buttons = {{tr("はい"), IDYES}, {tr("いいえ"), IDNO}, {tr("キャンセル"), IDCANCEL}}; break;
    case MB_YESNO: buttons = {{tr("はい"), IDYES}, {tr("いいえ"), IDNO}}; break;
    default: buttons = {{tr("OK"), IDOK}}; break;
    }
    std::vector<std::pair<QAbstractButton*, int>> map;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // No and Cancel get their own roles so that Qt places them as it places those buttons.
        QMessageBox::ButtonRole role = buttons[i].id == IDNO ? QMessageBox::NoRole
                                       : buttons[i].id == IDCANCEL ? QMessageBox::RejectRole
                                                                   : QMessageBox::AcceptRole;
        QPushButton* b = box.addButton(QString::fromUtf8(buttons[i].text), role);
        if (i == 0) box.setDefaultButton(b);
        map.emplace_back(b, buttons[i].id);
    }
    // Esc answers Cancel where there is one, otherwise the only or last button.
    box.setEscapeButton(map.back().first);
    box.exec();
    for (auto& [b, id] : map)
        if (box.clickedButton() == b) return id;
    // A box closed without a click answers like the escape button.
    return map.back().second;
}

bool QtHost::choose_colour(WindowId owner, uint32_t& colour_ref) {
    // Without an owner the dialog belongs to the active window, so it stays above the game.
    QWidget* parent = owner ? QtHost::widget(owner) : QApplication::activeWindow();
    const FocusReturn focus;
    QColorDialog dialog(to_qcolor(colour_ref), parent);
    dialog.setWindowTitle(QString::fromUtf8(tr("色の設定")));
    // Qt keeps one custom-colour list for the whole program; it is filled from ours, which
    // starts black, and read back whatever the answer, as the player may have changed it
    // before cancelling.
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = custom_colours_[i];
        QColorDialog::setCustomColor(i, to_qcolor(c));
    }
    const bool ok = dialog.exec() == QDialog::Accepted;
    // customCount bounds the read-back in case Qt keeps fewer than 16 slots.
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
        const QColor c = QColorDialog::customColor(i);
        custom_colours_[i] = to_colour_ref(c);
    }
    if (!ok) return false;
    const QColor c = dialog.selectedColor();
    // An invalid selection counts as cancelled and leaves colour_ref unchanged.
    if (!c.isValid()) return false;
    colour_ref = to_colour_ref(c);
    return true;
}


