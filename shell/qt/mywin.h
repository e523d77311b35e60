// MyWin: the game's frame window. It owns the keyboard accelerators, keeps the frame rectangle
// settings current and ends the program when it is closed.
#pragma once
#include <QMainWindow>
#include <QPoint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/commands.h"
#include "shell/menu.h"

struct App;
struct Game;
class PictureBrowser;
class JigWin;
class SkinWin;
class SoundPlayer;
class TrayShelf;
class QAction;
class QMenu;

class MyWin : public QMainWindow, public Frame {
    Q_OBJECT
public:
    explicit MyWin(App& app, QWidget* parent = nullptr);
    ~MyWin() override;

    // Shows the frame as the settings ask: maximised, at the stored rectangle, or placed by the
    // window system.
    void show_initial();
    // Carries out a menu or accelerator command.
    void command(int id);
    // Installs the picture browser (before show_initial, which may open it); the frame keeps it
    // and closes it before the board goes.
    void set_browser(std::unique_ptr<PictureBrowser> browser);

    Game& game() { return *game_; }
    JigWin* board() { return board_; }
    Commands& commands() { return *commands_; }
    // The menu item of a command; nullptr when the menu has none.
    QAction* menu_action(int id) const;

    // Frame
    WindowId frame_id() override;
    WindowId board_id() override;
    void show_marks(const MenuMarks& marks) override;
    void close_program() override;
    bool add_tray() override;
    int skin_set_num(int v) override;
    int skin_set_sz(int v) override;
    void language_changed() override;

    // The skin's client area while the skin is in force, else nullptr.
    SkinWin* skin_win() { return skin_win_; }

protected:
    // The game keys reach the game whichever widget of the frame has the keyboard focus.
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Closes the browser window, if any (the browser's loader ends with it).
    void close_browser();
    // Places and shows the frame; then runs once the frame has its size.
    void place_frame(std::function<void()> then);
    // Runs `then` once the window manager has done its part with the first show (`done` tells
    // from the frame, checked as it moves and resizes), or after a short while in any case.
    void after_window_manager(std::function<bool()> done, std::function<void()> then);
    void check_window_manager();
    void run_after_window_manager();
    void remember_frame();
    void on_size();

    // Skin mode (mywin_skin.cpp): a frameless window with the skin's client area, the menu bar
    // hidden (its menus open with a right click on the frame) and the board in the skin's
    // "game" rectangle; shown at (win_left, win_top) with the skin's size, never maximised.
    QWidget* make_skin_client();
    void show_skinned();
    void skin_menu(int position, QPoint global);

    // The menu bar from the menu table, with the accelerators and the first check marks.
    void build_menu();
    void add_items(QMenu* menu, const std::vector<MenuNode>& items);

    App& app_;
    std::unique_ptr<SoundPlayer> sound_;  // outlives the game, which plays through it
    std::unique_ptr<Game> game_;
    QWidget* client_ = nullptr;
    JigWin* board_ = nullptr;
    std::unique_ptr<TrayShelf> trays_;
    std::unique_ptr<Commands> commands_;
    std::unique_ptr<PictureBrowser> browser_;
    std::map<int, QAction*> actions_;  // command number -> menu item
    std::vector<QMenu*> top_menus_;    // the menu bar's popups, left to right
    SkinWin* skin_win_ = nullptr;
    bool placed_ = false;  // true once the first show has settled the frame
    bool fill_screen_ = false;  // maximised by hand where no window manager does it
    std::function<bool()> wm_done_;
    std::function<void()> after_wm_;
    static constexpr int kWindowManagerWaitMs = 300;
};
