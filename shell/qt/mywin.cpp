#include "shell/qt/mywin.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "base/i18n.h"
#include "play/board.h"
#include "play/game.h"
#include "base/messages.h"
#include "play/picture_browser.h"
#include "play/qt/jigwin.h"
#include "play/qt/traywin.h"
#include "presentation/qt/imagewin.h"
#include "presentation/background.h"
#include "shell/app.h"
#include "base/trace.h"
#include "shell/frame_place.h"
#include "shell/qt/keys.h"
#include "play/keys.h"
#include "base/qt/screens.h"
#include "base/qt/qt_host.h"
#include "base/qt/translations.h"
#include "presentation/title.h"
#include "shell/qt/sound_loader.h"

MyWin::MyWin(App& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    trace_line("MAIN", "WM_CREATE\n");
    setWindowTitle(QString::fromUtf8(::tr("ｐｅｌｔｏ")));
    setObjectName("MyWin");

    // Until the board exists the client area shows the white skin surface.
    QWidget* client = app.skin.active() ? make_skin_client() : nullptr;
    if (!client) {
        client = new QWidget(this);
        client->setAutoFillBackground(true);
        QPalette pal = client->palette();
        pal.setColor(QPalette::Window, Qt::white);
        client->setPalette(pal);
    }
    setCentralWidget(client);
    client_ = client;

    game_ = std::make_unique<Game>(app.settings, app.picture_path);
    game_->sound_table = app.sounds;
    sound_ = make_sound_player(app.sounds);
    game_->sound = sound_.get();
    // Sound effects start with the event loop, once the frame is up: the sound device's thread
    // then decodes its files after Qt has looked for the desktop's session bus while showing the
    // frame. That lookup may start a helper process (a fork), and a fork while another thread
    // holds the allocator's lock can leave the helper, and the frame waiting for it, stuck.
    if (app.settings.sound) QTimer::singleShot(0, this, [this] { sound_->set_enabled(true); });
    board_ = new JigWin(*game_, this, client);
    // The guide window's handle: the board opens the window when play begins.
    game_->guide = new ImageWinHandle(*game_, board_, this);
    // The piece trays: windows owned by the frame, placed at the board's corner.
    trays_ = std::make_unique<TrayShelf>(*game_, this, board_);
    game_->trays = trays_.get();

    commands_ = std::make_unique<Commands>(*game_, *this);
    build_menu();
    // The skinned frame has no menu bar: its menus open on the frame, its accelerators stay.
    if (skin_win_) {
        menuBar()->hide();
        for (const Accelerator& k : kAccelerators)
            if (QAction* a = menu_action(k.id)) addAction(a);
    }
    // A menu closed with Esc leaves the keyboard focus with the menu bar, which would keep Esc
    // for itself from then on: the game keys are taken before any widget of the frame sees them.
    qApp->installEventFilter(this);
}

MyWin::~MyWin() {
    trace_line("MAIN", "WM_DESTROY\n");
    // The browser and its loader end before the board they live in.
    close_browser();
    if (game_->browser == browser_.get()) game_->browser = nullptr;
    if (board_) {
        board_close(*game_);
        delete board_;
        board_ = nullptr;
    }
    game_->trays = nullptr;
}

void MyWin::show_initial() {
    if (skin_win_) {
        show_skinned();
        return;
    }
    // The board is made once the frame has its size, so the first pieces are scattered over the
    // window the player will see.
    place_frame([this] {
        if (!board_) return;
        // The board fills the client area (one pixel more each way) and starts the game.
        board_->setGeometry(0, 0, client_->width() + 1, client_->height() + 1);
        board_->show();
        board_->create_board();
    });
}


void MyWin::place_frame(std::function<void()> then) {
    // A stored rectangle is made to fit the screens: a frame larger than they can show would
    // only cost memory and time to paint.
    const FramePlace place = frame_place(app_.settings, screen_areas());
    const Rect& r = place.rect;
    if (place.open == FrameOpen::maximised) {
        if (!window_manager_present()) {
            // Nobody carries the maximising out: the frame fills the screen by our hand, and the
            // settings still remember the maximised state.
            QRect avail = screen() ? screen()->availableGeometry() : QRect();
            fill_screen_ = true;
            setGeometry(avail);
            show();
            placed_ = true;
            QTimer::singleShot(0, this, then);
            return;
        }
        // The size the frame goes back to when the player un-maximises it.
        resize(r.width(), r.height());
        // The window manager maximises the frame; the board follows once it has done so (the
        // first resize beyond the normal size), or after a short while in any case.
        showMaximized();
        placed_ = true;
        after_window_manager([this, w = r.width(), h = r.height()] { return width() > w || height() > h; },
                             std::move(then));
        return;
    }
    if (place.open == FrameOpen::stored) {
        move(r.left, r.top);
        resize(r.width(), r.height());
        show();
        // The stored size is the whole frame; once the window manager has put its frame around
        // the window, the frame's thickness comes off the client size so the frame ends up as
        // it was. Without a window manager there is no frame.
        auto fit = [this, then = std::move(then), w = r.width(), h = r.height()] {
            QRect f = frameGeometry(), g = geometry();
            int dw = f.width() - g.width(), dh = f.height() - g.height();
            if (dw > 0 || dh > 0) resize(std::max(1, w - dw), std::max(1, h - dh));
            placed_ = true;
            then();
        };
        if (window_manager_present())
            after_window_manager([this] { return frameGeometry().size() != geometry().size(); }, std::move(fit));
        else
            QTimer::singleShot(0, this, std::move(fit));
        return;
    }
    // Placed by the window system, at a comfortable size.
    resize(r.width(), r.height());
    show();
    placed_ = true;
    QTimer::singleShot(0, this, then);
}

void MyWin::after_window_manager(std::function<bool()> done, std::function<void()> then) {
    wm_done_ = std::move(done);
    after_wm_ = std::move(then);
    // The frame may be in its place already (a quick window manager, a platform that places
    // windows itself).
    QTimer::singleShot(0, this, [this] { check_window_manager(); });
    QTimer::singleShot(kWindowManagerWaitMs, this, [this] { run_after_window_manager(); });
}

void MyWin::check_window_manager() {
    if (after_wm_ && isVisible() && wm_done_ && wm_done_())
        QTimer::singleShot(0, this, [this] { run_after_window_manager(); });
}

void MyWin::run_after_window_manager() {
    if (!after_wm_) return;
    auto then = std::move(after_wm_);
    after_wm_ = nullptr;
    wm_done_ = nullptr;
    then();
}

void MyWin::command(int id) {
    commands_->run(id);
    // A menu item that Qt checked on its own when it was chosen shows the settings again (a
    // cancelled colour chooser, a count the skin refused).
    show_marks(commands_->marks());
}

void MyWin::build_menu() {
    QMenuBar* bar = menuBar();
    bar->clear();
    actions_.clear();
    top_menus_.clear();
    // Check marks first, then the run-time items ("Web", "トレイを追加"), as the frame's
    // creation orders them.
    std::vector<MenuNode> items = main_menu();
    add_language_menu(items);
    add_items(nullptr, items);
    std::vector<MenuNode> runtime;
    add_runtime_items(runtime, app_.settings);
    add_items(nullptr, runtime);
    commands_->menu_state();
}

void MyWin::add_items(QMenu* menu, const std::vector<MenuNode>& items) {
    for (const MenuNode& n : items) {
        QString text = QString::fromUtf8(n.text.c_str());
        switch (n.kind) {
        case MenuKind::separator:
            if (menu) menu->addSeparator();
            break;
        case MenuKind::popup: {
            QMenu* sub = menu ? menu->addMenu(text) : menuBar()->addMenu(text);
            // Settings also change outside the menu (a resumed game restores its piece count and
            // scaling), so the marks are brought up to date whenever a menu opens.
            if (!menu) connect(sub, &QMenu::aboutToShow, this, [this] { commands_->menu_state(); });
            if (!menu) top_menus_.push_back(sub);
            add_items(sub, n.items);
            break;
        }
        case MenuKind::command: {
            // A web entry is shown as it is written: an '&' in an address is no mnemonic.
            if (web_index(MessageId(n.id)) >= 0) text.replace("&", "&&");
            QAction* a = menu ? menu->addAction(text) : menuBar()->addAction(text);
            a->setData(n.id);
            if (is_radio_item(n.id)) {
                // One exclusive group per range, so the items show radio marks.
                a->setCheckable(true);
                for (const RadioGroup& r : kRadioGroups) {
                    if (n.id < r.first || n.id > r.last) continue;
                    const QString name = QString("radio-%1").arg(r.first);
                    auto* group = findChild<QActionGroup*>(name, Qt::FindDirectChildrenOnly);
                    if (!group) {
                        group = new QActionGroup(this);
                        group->setObjectName(name);
                    }
                    a->setActionGroup(group);
                }
            }
            for (const Accelerator& k : kAccelerators) {
                if (k.id != n.id) continue;
                // The accelerators work wherever the game has the keyboard.
                a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(k.key)));
                a->setShortcutContext(Qt::ApplicationShortcut);
            }
            const int id = n.id;
            connect(a, &QAction::triggered, this, [this, id] { command(id); });
            actions_[id] = a;
            break;
        }
        }
    }
}

void MyWin::language_changed() {
    use_qt_translations(current_language());
    // The menus of before go once the event loop is back (one of their commands runs now), and
    // their accelerators at once: two actions of one shortcut would make Qt run neither.
    for (auto& [id, a] : actions_) a->setShortcut(QKeySequence());
    for (QMenu* m : top_menus_) m->deleteLater();
    build_menu();
    if (skin_win_)
        for (const Accelerator& k : kAccelerators)
            if (QAction* a = menu_action(k.id)) addAction(a);
    if (game_->jig) retitle(*game_);
    else setWindowTitle(QString::fromUtf8(::tr("ｐｅｌｔｏ")));
    for (int slot = 0; slot < kMaxTrays; ++slot)
        if (TrayWin* t = trays_->tray(slot)) t->retitle();
    if (auto* guide = dynamic_cast<ImageWinHandle*>(game_->guide))
        if (ImageWin* w = guide->window()) w->setWindowTitle(QString::fromUtf8(::tr("全体")));
}

QAction* MyWin::menu_action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

WindowId MyWin::frame_id() { return QtHost::id(this); }
WindowId MyWin::board_id() { return QtHost::id(board_); }

void MyWin::show_marks(const MenuMarks& marks) {
    // The skin's displays show the settings too (a resumed game brings its own).
    app_.skin.follow_settings();
    for (auto& [id, a] : actions_)
        if (a->isCheckable()) a->setChecked(marks.count(id) != 0);
}

bool MyWin::add_tray() { return trays_->open(); }

void MyWin::close_program() {
    // The same as closing the frame: the board may still refuse.
    close();
}

void MyWin::set_browser(std::unique_ptr<PictureBrowser> browser) {
    close_browser();
    browser_ = std::move(browser);
    game_->browser = browser_.get();
}

void MyWin::close_browser() {
    if (browser_) browser_->close();
}

void MyWin::closeEvent(QCloseEvent* e) {
    trace_line("MAIN", "WM_CLOSE\n");
    if (board_) {
        // The board may ask to save and may refuse to close.
        if (!board_close(*game_)) {
            e->ignore();
            return;
        }
        close_browser();
        delete board_;
        board_ = nullptr;
    }
    e->accept();
}

bool MyWin::eventFilter(QObject* watched, QEvent* e) {
    const bool key_event = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
    // Only keys for the frame's own widgets: menus, message boxes and dialogs are windows of
    // their own and keep their keys (Esc closes them); the frame itself gets its keys as usual.
    if (!key_event || watched == this || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return QMainWindow::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (!is_game_key(virtual_key(*k))) return QMainWindow::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress)
        keyPressEvent(k);
    else
        keyReleaseEvent(k);
    return true;
}

void MyWin::keyPressEvent(QKeyEvent* e) {
    const int vk = virtual_key(*e);
    trace_line("MAIN", "key_down %d\n", vk);
    // The game decides what its keys do; Esc asks the frame to close (the board may refuse).
    switch (game_key_down(*game_, vk, e->isAutoRepeat())) {
    case KeyResult::close_window: close(); break;
    case KeyResult::handled: break;
    case KeyResult::ignored: QMainWindow::keyPressEvent(e); break;
    }
}

void MyWin::keyReleaseEvent(QKeyEvent* e) {
    if (game_key_up(*game_, virtual_key(*e), e->isAutoRepeat()) == KeyResult::ignored)
        QMainWindow::keyReleaseEvent(e);
}

void MyWin::remember_frame() {
    if (!placed_) return;
    QRect f = frameGeometry();
    int screen_w = screen() ? screen()->geometry().width() : 0;
    if (f.left() > screen_w) return;
    Settings& s = app_.settings;
    s.win_left = f.left();
    s.win_top = f.top();
    s.win_width = f.width();
    s.win_height = f.height();
}

void MyWin::moveEvent(QMoveEvent* e) {
    trace_line("MAIN", "WM_MOVE\n");
    QMainWindow::moveEvent(e);
    if (!isMaximized() && !isMinimized() && !fill_screen_) remember_frame();
    check_window_manager();
}

void MyWin::resizeEvent(QResizeEvent* e) {
    trace_line("MAIN", "WM_SIZE\n");
    QMainWindow::resizeEvent(e);
    on_size();
    check_window_manager();
    // A skinned frame keeps the board in the skin's rectangle.
    if (board_ && !skin_win_) board_->post(IDM_RESIZE_BOARD);
}

void MyWin::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // A window manager may tell the new state after the new size (un-maximising), so the
    // rectangle is looked at again when the state changes.
    if (e->type() == QEvent::WindowStateChange) on_size();
    // Keys released while another window has the keyboard never reach the game.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && game_) release_game_keys(*game_);
}

void MyWin::on_size() {
    // A frame that filled the screen by hand and was then resized is an ordinary frame again.
    if (fill_screen_ && screen() && geometry() != screen()->availableGeometry()) fill_screen_ = false;
    if (isMaximized() || fill_screen_) {
        Settings& s = app_.settings;
        s.win_left = s.win_top = s.win_width = s.win_height = 0;
    } else if (!isMinimized()) {
        remember_frame();
    }
}
