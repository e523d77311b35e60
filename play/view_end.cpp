#include "base/trace.h"
#include "play/board.h"
#include "play/session.h"
#include "play/game.h"
#include "play/picture_browser.h"
#include "presentation/background.h"

void open_puzzle_browser(Game& g) {
    if (g.browser) g.browser->open(g.settings.picture_dir + "\\", kViewPickPuzzle);
}

void view_end(Game& g) {
    trace_line("jig", "IDM_VIEW_END\n");
    if (!g.browser || !g.browser->exists()) return;
    g.browser->hide();
    const std::string chosen = g.browser->chosen();
    if (chosen.empty()) return;
    if (g.browser->mode() == kViewPickPuzzle) {
        // The browser stays, hidden, for the next pick; the game in play goes once the picked
        // picture has loaded.
        start_new_puzzle(g, chosen, false);
        return;
    }
    g.browser->close();
    g.settings.back_img = chosen;
    backimg(g, true);
    renderer(g).invalidate_board(g);
}
