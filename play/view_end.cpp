#include "base/trace.h"
#include "base/i18n.h"
#include "play/board.h"
#include "play/session.h"
#include "play/game.h"
#include "play/picture_browser.h"
#include "presentation/background.h"

const char* pick_caption(PickMode mode) { return mode == PickMode::puzzle ? tr_noop("選択") : tr_noop("背景選択"); }

void open_puzzle_browser(Game& g) {
    if (g.browser) g.browser->open(g.settings.picture_dir + "\\", PickMode::puzzle);
}

void view_end(Game& g, const BrowserPick& pick) {
    trace_line("jig", "IDM_VIEW_END\n");
    if (!g.browser || !g.browser->exists()) return;
    g.browser->hide();
    if (pick.path.empty()) return;
    if (pick.mode == PickMode::puzzle) {
        // The browser stays, hidden, for the next pick; the game in play goes once the picked
        // picture has loaded.
        start_new_puzzle(g, pick.path, false);
        return;
    }
    g.browser->close();
    g.settings.back_img = pick.path;
    backimg(g, true);
    renderer(g).invalidate_board(g);
}
