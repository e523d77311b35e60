// peltorc, the edge-shape editor: edits the four cut-line shapes of the game's settings file in
// the game folder (base/game_folder.h), with the mouse. It keeps no trace log.
#include <QApplication>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/game_folder.h"
#include "base/i18n.h"
#include "base/qt/program_icon.h"
#include "base/paths.h"
#include "base/program_info.h"
#include "base/qt/qt_host.h"
#include "base/qt/translations.h"
#include "settings/settings.h"
#include "editor/qt/editwin.h"
#include "graphics/glapi.h"
#include "graphics/qt/text_renderer.h"

namespace {

constexpr const char* kUsage =
    "usage: peltorc\n"
    "\n"
    "Edits with the mouse the four cut-line shapes that pelto cuts its pieces by, in the\n"
    "settings file of pelto's game folder. See peltorc(6).\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    if (answer_info_request(argc, argv, {"peltorc", PELTO_VERSION, kUsage}, stdout)) return 0;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("peltorc");
    QApplication::setDesktopFileName("peltorc");
    QApplication::setWindowIcon(program_icon("peltorc", PELTO_DATA_FROM_BIN));
    QtHost qt_host;
    set_host(&qt_host);
    set_catalogue_folder(catalogue_folder(program_folder(), PELTO_LOCALE_FROM_BIN));
    use_language(choose_language(kLanguageAuto, LocaleEnv::current()));
    // The editor and the game share the settings file of the game folder.
    const GameFolder folder = open_game_folder(program_folder(), PELTO_DATA_FROM_BIN);
    if (!folder.problem.empty())
        host().message_box(nullptr, folder.problem, "peltorc", MB_OK | MB_ICONEXCLAMATION);
    // Closing the window then leaves the settings file as it is.
    if (!folder.writable) refuse_writes_in(folder.folder);
    if (!folder.folder.empty() && ::chdir(folder.folder.c_str()) != 0) std::perror("peltorc: the game folder");
    install_qt_text_renderer();
    glapi_set_editor_mode(true);
    {
        // The editor speaks the language the game's settings choose.
        Settings s;
        load_settings(s, "PELTORC.TXT");
        use_language(choose_language(s.language, LocaleEnv::current()));
        use_qt_translations(current_language());
    }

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
