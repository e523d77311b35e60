// The background image: what the desk shows where no piece lies.
#include "presentation/background.h"

#include "graphics/bitmap.h"
#include "play/game.h"
#include "presentation/desk.h"
#include "shell/base/trace.h"

namespace {
constexpr const char* kTrace = "desk";
constexpr const char* kMod = "desk";
}  // namespace

void render_background(Game& g, bool redisplay) {
    // The picture kinds of back_type (tiled, centred) are drawn by their own routine once
    // picture backgrounds exist; until then every kind is the single colour, which is also
    // what lies under a picture background.
    backrgb(g, false, redisplay);
}

void backrgb(Game& g, bool /*chooser*/, bool redisplay) {
    trace_line(kTrace, "backrgb start\n");
    Desk& d = g.desk;
    if (d.image && d.back) {
        d.back->pat_blt(0, 0, d.back->width(), d.back->height(), g.settings.back_color, kMod, __LINE__);
        d.image->bit_blt(0, 0, d.image->width(), d.image->height(), *d.back, 0, 0, SRCCOPY, kMod, __LINE__);
        if (redisplay) {
            // The desk image now holds the background alone; the pieces go back on top.
            if (g.jig) jig_disp(g, nullptr);
            if (g.win) g.win->repaint_now();
        }
    }
    trace_line(kTrace, "backrgb end\n");
}
