/*
 * Zoom changes go through set_board_zoom, which moves the view around the anchor, stores the new
 * zoom in the desk and the settings, and then redraws. step_board_zoom only picks the target step.
 */
#include "play/zoom.h"

#include "presentation/desk.h"
#include "presentation/renderer.h"
#include "presentation/view_scale.h"
#include "base/trace.h"

bool set_board_zoom(Game& g, int32_t percent, Point anchor) {
    const int32_t from = g.desk.zoom.percent, to = usable_zoom(percent);
    if (to == from) return false;
    trace_line("jig", "zoom %d -> %d\n", int(from), int(to));
    // The view is worked out from the old and new zoom before set_zoom, and clamp_view comes after
    // it, so that it sees the new zoom.
    g.desk.view = view_after_zoom(g.desk.view, anchor, from, to);
    g.desk.set_zoom(to);
    g.settings.zoom = to;
    clamp_view(g);
    // Every piece's window position changed: the whole board is drawn again.
    if (g.win) renderer(g).show_board(g, ShowWhen::now);
    if (g.keys.f1) g.repaint_guide();
    g.board.tour_reset = true;
    return true;
}

bool step_board_zoom(Game& g, int steps, Point anchor) {
    return set_board_zoom(g, next_zoom_step(g.desk.zoom.percent, steps), anchor);
}

Point board_centre(const Game& g) {
    const Rect c = g.win ? g.win->client_rect() : g.desk.client;
    return Point{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
}
