// The editor's window: shows the picture the editor draws and hands it the left button's press,
// drags and release. Reads the settings file when it opens and writes it when it closes. Ctrl+Z
// takes back the last drag; Esc leaves, asking first whether to write the changes.
#pragma once
#include <QWidget>
#include <memory>
#include <string>

#include "editor/editor.h"

class EditWin : public QWidget {
    Q_OBJECT
public:
    // settings_file: the game's settings file, read now and written back when the window closes.
    explicit EditWin(std::string settings_file, QWidget* parent = nullptr);
    ~EditWin() override;

    const Editor& editor() const { return editor_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::string settings_file_;
    Editor editor_;
    std::unique_ptr<BitMap> screen_;  // everything the window shows is drawn here first
    bool saved_ = false;              // the file is done with: closing writes nothing more

    void leave();
};
