// The game program: prepares the game folder, settings and trace log, shows the frame window and
// runs the event loop; at the end writes the settings back.
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <climits>
#include <string>
#include <vector>

#include "base/memory.h"
#include "shell/app.h"
#include "base/game_folder.h"
#include "base/i18n.h"
#include "base/qt/program_icon.h"
#include "base/paths.h"
#include "base/program_info.h"
#include "browser/qt/viewwin.h"
#include "browser/thumb_cache.h"
#include "shell/qt/mywin.h"
#include "base/qt/qt_host.h"
#include "base/qt/translations.h"
#include "graphics/qt/text_renderer.h"

namespace {

constexpr const char* kUsage =
    "usage: pelto [PICTURE]\n"
    "\n"
    "A jigsaw-puzzle game made from your own photos. The whole command line is one picture\n"
    "path, blanks included: the game cuts it into a puzzle. Without one it opens its picture\n"
    "browser. See pelto(6).\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    if (answer_info_request(argc, argv, {"pelto", PELTO_VERSION, kUsage}, stdout)) return 0;
    keep_freed_memory();
    char cwd[PATH_MAX];
    std::string start_dir = ::getcwd(cwd, sizeof cwd) ? cwd : "";
    std::vector<std::string> args(argv + 1, argv + argc);

    // Qt may take its own options (-platform ...) out of argv; the picture is what remains.
    QApplication qapp(argc, argv);
    args.assign(argv + 1, argv + argc);
    QApplication::setApplicationName("pelto");
    // Ties the windows to the desktop entry (its name and icon) where the desktop asks.
    QApplication::setDesktopFileName("pelto");
    QApplication::setWindowIcon(program_icon("pelto", PELTO_DATA_FROM_BIN));
    QApplication::setQuitOnLastWindowClosed(true);

    // The host first: reading the skin may have something to tell the player.
    QtHost qt_host;
    set_host(&qt_host);
    // The language of the environment until the settings are read (prepare_startup).
    set_catalogue_folder(catalogue_folder(program_folder(), PELTO_LOCALE_FROM_BIN));
    use_language(choose_language(kLanguageAuto, LocaleEnv::current()));
    use_qt_translations(current_language());
    install_qt_text_renderer();

    // A portable folder is the game folder itself; an installed program keeps each user's files
    // in a folder of their own.
    const GameFolder folder = open_game_folder(program_folder(), PELTO_DATA_FROM_BIN);
    if (!folder.problem.empty())
        host().message_box(nullptr, folder.problem, "pelto", MB_OK | MB_ICONEXCLAMATION);
    // Settings, saved games, exports and the trace log: nothing is written there.
    if (!folder.writable) refuse_writes_in(folder.folder);

    static App app;
    // A first start (no stretch_size in the settings file) cuts a picture that fits the screen
    // the game opens on; a stored size stays whatever the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        app.settings.stretch_size = first_start_stretch_size(screen->geometry().height());
    prepare_startup(app, folder.folder, args, start_dir);
    use_qt_translations(current_language());
    // The browser shares the desktop's thumbnails of pictures outside the game folder.
    set_thumb_cache_folder(desktop_thumb_cache_folder());

    int code;
    {
        MyWin win(app);
        win.set_browser(std::make_unique<ViewWinHandle>(win.game(), win.board()));
        win.show_initial();
        code = qapp.exec();
    }
    finish_run(app);
    set_host(nullptr);
    return code;
}
