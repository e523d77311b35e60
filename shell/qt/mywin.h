// MyWin: the game's frame window. It owns the keyboard accelerators, keeps the frame rectangle
// settings current and ends the program when it is closed.
#pragma once
#include <QMainWindow>

struct App;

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

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void remember_frame();
    void on_size();

    App& app_;
    bool placed_ = false;  // true once the first show has settled the frame
    bool fill_screen_ = false;  // maximised by hand where no window manager does it
};
