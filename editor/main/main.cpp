// peltorc, the edge-shape editor: edits the four cut-line shapes of the game's settings file in
// the game folder (the program's own folder), with the mouse. It keeps no trace log.
#include <QApplication>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/paths.h"
#include "base/qt/qt_host.h"
#include "editor/qt/editwin.h"
#include "graphics/glapi.h"
#include "graphics/qt/text_renderer.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("peltorc");
    // The game folder is the program's folder: the editor and the game share its settings file.
    const std::string folder = program_folder();
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) std::perror("peltorc: the program's folder");
    QtHost qt_host;
    set_host(&qt_host);
    install_qt_text_renderer();
    glapi_set_editor_mode(true);

    int code = 0;
    {
        EditWin win("PELTORC.TXT");
        const std::string why = editor_refusal(win.editor().settings);
        if (!why.empty()) {
            // Editing ten points of a line that has another count would write shapes the game
            // does not cut as shown: the file stays as it is.
            host().message_box(nullptr, why, "peltorc", MB_OK | MB_ICONEXCLAMATION);
            set_host(nullptr);
            return 0;
        }
        win.show();
        code = qapp.exec();
    }
    set_host(nullptr);
    return code;
}
