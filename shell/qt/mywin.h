// MyWin: the game's frame window. It owns the keyboard accelerators, keeps the frame rectangle
// settings current and ends the program when it is closed.
#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>

struct App;
struct Game;
class JigWin;

// Command numbers of the menus and accelerators.
enum : int { IDM_OPEN = 200, IDM_EXIT = 210 };

class MyWin : public QMainWindow {
    Q_OBJECT
public:
    explicit MyWin(App& app, QWidget* parent = nullptr);
    ~MyWin() override;

    // Shows the frame as the settings ask: maximised, at the stored rectangle, or placed by the
    // window system.
    void show_initial();
    // Carries out a menu or accelerator command.
    void command(int id);

    Game& game() { return *game_; }
    JigWin* board() { return board_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Places and shows the frame; then runs once the frame has its size.
    void place_frame(std::function<void()> then);
    void remember_frame();
    void on_size();

    // Closes the board (which may refuse) and, once it is gone, the frame.
    void close_board_then_frame();

    App& app_;
    std::unique_ptr<Game> game_;
    QWidget* client_ = nullptr;
    JigWin* board_ = nullptr;
    bool placed_ = false;  // true once the first show has settled the frame
    bool fill_screen_ = false;  // maximised by hand where no window manager does it
};
