// The main window in skin mode: a frameless window drawn by the skin, with the board in the
// skin's "game" rectangle and the menus on a right click.
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "base/qt/screens.h"
#include "play/qt/jigwin.h"
#include "shell/app.h"
#include "shell/frame_place.h"
#include "shell/menu.h"
#include "shell/qt/mywin.h"
#include "skin/qt/skinwin.h"

static_assert(kSkinCommandBrowse == IDM_ICHIRAN && kSkinCommandRestart == IDM_RESTART,
              "the skin's buttons give the main window's picture-list and restart commands");

QWidget* MyWin::make_skin_client() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto* w = new SkinWin(app_.skin, app_.settings, this);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(0, 0);
    app_.skin.attach(w, size.width(), size.height());
    // The buttons act through the same paths as the menu and the keys.
    w->on_close = [this] { close(); };
    w->on_command = [this](int id) { command(id); };
    w->on_settings = [this] { commands_->menu_state(); };
    w->on_menu = [this](int position, QPoint global) { skin_menu(position, global); };
    skin_win_ = w;
    return w;
}


void MyWin::show_skinned() {
    Rect r;
    app_.skin.frame_rect(r);
    // The skin's picture gives the frame its size: it is never maximised nor resized. Its
    // stored place is brought onto the screens as the normal frame's is (a place on a screen
    // that is gone would leave the window unseen, or a corner of it).
    r = skinned_frame_place(r, screen_areas());
    move(r.left, r.top);
    setFixedSize(r.width(), r.height());
    show();
    placed_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!board_) return;
        const Rect b = app_.skin.board_rect();
        board_->setGeometry(b.left, b.top, b.width(), b.height());
        board_->show();
        board_->create_board();
    });
}

void MyWin::skin_menu(int position, QPoint global) {
    if (position < 0 || size_t(position) >= top_menus_.size()) return;
    commands_->menu_state();
    top_menus_[size_t(position)]->popup(global);
}

int MyWin::skin_set_num(int v) { return app_.skin.set_num(v); }
int MyWin::skin_set_sz(int v) { return app_.skin.set_sz(v); }
