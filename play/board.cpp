// The board's game play: creation, the cutting phase, pointer input and its state machine,
// picking up and moving pieces, desk drag, band selection, and closing.
#include "play/board.h"
#include "base/i18n.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "construction/cutline.h"
#include "play/joining.h"
#include "base/messages.h"
#include "play/picture_browser.h"
#include "play/session.h"
#include "play/turning.h"
#include "presentation/background.h"
#include "presentation/desk.h"
#include "presentation/renderer.h"
#include "presentation/title.h"
#include "base/host.h"
#include "base/paths.h"
#include "base/trace.h"

namespace {
constexpr const char* kMod = "jig";
constexpr int kEdge = 20;  // pointer margin that scrolls the desk while a piece is dragged

Rect rect_union(const Rect& a, const Rect& b) {
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

void show_desk_rect(Game& g, const Rect& r) {
    if (r.empty() || !g.win) return;
    g.win->show_now(g.desk.to_client(r));
}

// Edge scrolling: where p lies within the margin of the client rectangle, the view shifts by the
// overshoot (in desk pixels at the board's zoom, a part of a pixel counting whole) and p is pulled
// back to the margin. Returns what the view actually moved by per axis, after keeping it on the
// desk.
Point edge_scroll(Game& g, Point& p) {
    const Rect c = g.win->client_rect();
    Point want{0, 0};
    if (p.x < kEdge) { want.x = p.x - kEdge; p.x = kEdge; }
    if (p.y < kEdge) { want.y = p.y - kEdge; p.y = kEdge; }
    if (p.x > c.right - kEdge) { want.x = p.x - (c.right - kEdge); p.x = c.right - kEdge; }
    if (p.y > c.bottom - kEdge) { want.y = p.y - (c.bottom - kEdge); p.y = c.bottom - kEdge; }
    const Point before = g.desk.view;
    auto to_desk = [&g](int32_t w) { return w < 0 ? -g.desk.zoom.desk_length(-w) : g.desk.zoom.desk_length(w); };
    g.desk.view.x += to_desk(want.x);
    g.desk.view.y += to_desk(want.y);
    clamp_view(g);
    return Point{g.desk.view.x - before.x, g.desk.view.y - before.y};
}

}  // namespace

void board_create(Game& g, int screen_w, int screen_h) {
    trace_line(kMod, "WM_CREATE\n");
    g.win->push_arrow_cursor();
    g.play_sound(SND_START);
    line_const_init(g.lines, g.settings);
    g.desk.client = g.win->client_rect();
    init_window(g, screen_w, screen_h);
    register_emergency_save(&g);
    autosave_start_run(g);

    // A saved game is offered first; when the player takes it, the resume is posted and
    // nothing else starts.
    if (offer_saved_game(g)) {
        g.win->repaint_now();
        return;
    }

    // A picture named on the command line that cannot be loaded leaves an empty desk (the
    // player was told why) and no picture to restart.
    if (!g.picture_path.empty()) {
        if (!start_new_puzzle(g, g.picture_path, g.settings.collect_pictures != 0)) g.picture_path.clear();
    } else if (g.settings.open_browser) {
        open_puzzle_browser(g);
    }
    renderer(g).show_board(g, ShowWhen::now);
}

bool board_close(Game& g) {
    trace_line(kMod, "WM_CLOSE\n");
    if (g.board.captured) {
        g.win->release_mouse();
        g.board.captured = 0;
    }
    g.win->kill_timer(IDT_CLOCK);
    // The unfinished game may be saved; Cancel (or a save that failed) keeps the board open.
    if (g.jig && !ask_save_on_close(g)) {
        if (g.in_play() && g.jig->pmax > 1) g.win->set_timer(IDT_CLOCK, IDT_CLOCK_MS);
        return false;
    }
    destroy_puzzle(g);
    register_emergency_save(nullptr);
    g.play_sound(SND_END);
    finish_window(g);
    return true;
}

void board_resized(Game& g) {
    if (!g.win) return;
    g.desk.client = g.win->client_rect();
    clamp_view(g);
    renderer(g).show_board(g, ShowWhen::later);
}

// One cutting step: cut the next piece and draw it, or, after the last one, start play.
static void cutting_step(Game& g) {
    if (!g.jig) return;
    Jig& j = *g.jig;
    if (j.cut_count < j.pmax) {
        if (j.cut_count > 0) {
            g.play_sound(SND_GM_LOAD);
        } else {
            g.play_sound(SND_GM_WAIT);
            render_background(g, false);
            renderer(g).show_board(g, ShowWhen::later);
        }
        g.desk.client = g.win->client_rect();
        CutStep step = j.cut_next();
        if (step.index >= 0) {
            Piece& p = *j.pg[size_t(step.index)].p;
            keep_on_desk(g.desk, p);
            renderer(g).draw_piece(g, p, nullptr);
            clamp_view(g);
            show_desk_rect(g, p.R);
        }
        g.win->post(IDM_INIT_DISP);
        windowtitle(g, 3);
    } else {
        // Play begins: the guide window shows the finished picture (a new one for this puzzle).
        if (g.settings.guide_window && g.guide) g.guide->open();
        g.win->invalidate();
        windowtitle(g, 0);
        g.win->pop_cursor();
        g.play_sound(SND_GM_ST);
        autosave_puzzle_in_play(g, AutosaveStart::new_puzzle);
    }
}

void board_posted(Game& g, int msg, intptr_t wparam, intptr_t) {
    switch (msg) {
    case IDM_INIT_DISP:
        trace_line(kMod, "IDM_INIT_DISP %d\n", g.jig ? int(g.jig->cut_count) : 0);
        cutting_step(g);
        break;
    case IDM_RESIZE_BOARD:
        board_resized(g);
        break;
    case IDM_CONTINUE_GAME:
        resume_game(g, wparam != 0);
        break;
    default:
        break;
    }
}

void keep_on_desk(const Desk& d, Piece& p) {
    const int32_t w = std::max(d.desk_w, 1), h = std::max(d.desk_h, 1);
    const int32_t x = std::clamp(p.cen.x, 0, w - 1), y = std::clamp(p.cen.y, 0, h - 1);
    if (x == p.cen.x && y == p.cen.y) return;
    p.cur.x += x - p.cen.x;
    p.cur.y += y - p.cen.y;
    p.set_cen(x, y);
}

Rect select(Game& g, Point d) {
    trace_line(kMod, "select start\n");
    Jig& j = *g.jig;
    int hit = -1;
    for (int i = j.pmax - 1; i >= 0; --i) {
        const PieceEntry& e = j.pg[size_t(i)];
        if (e.in_tray || !e.p) continue;
        if (renderer(g).piece_hit(g, e, d)) {
            hit = i;
            break;
        }
    }
    if (hit < 0) {
        trace_line(kMod, "select end (non select)\n");
        return Rect{};
    }
    g.board.holding = 1;
    // The piece goes to the top of the stack.
    std::rotate(j.pg.begin() + hit, j.pg.begin() + hit + 1, j.pg.begin() + j.pmax);
    PieceEntry& top = j.pg[size_t(j.pmax - 1)];
    top.p->cur = d;
    const Rect r = top.p->R;
    renderer(g).show_picked_up(g, r);
    g.session.selected = j.pmax - 1;
    trace_line(kMod, "select end\n");
    return r;
}

Rect moveto(Game& g, Point d, Rect* old_r) {
    trace_line(kMod, "moveto start\n");
    Jig& j = *g.jig;
    Piece& p = *j.pg[size_t(j.pmax - 1)].p;
    const Rect old = p.R;
    if (old_r) *old_r = old;
    if (g.board.both_buttons == 1 || g.settings.rotation != ROTATION_FREE)
        p.move(d);
    else
        p.drag_turn(d, g.settings.bevel != 0);
    keep_on_desk(g.desk, p);
    const Rect result = rect_union(old, p.R);
    trace_line(kMod, "moveto end\n");
    return result;
}

Rect mmoveto(Scene& g, Point d) {
    trace_line(kMod, "mmoveto start\n");
    Jig& j = *g.jig;
    Piece& held = *j.pg[size_t(j.pmax - 1)].p;
    const int32_t r = g.settings.sweep_reach;
    const Rect sweep{held.cen.x - r, held.cen.y - r, held.cen.x + r, held.cen.y + r};
    const Rect old = held.R;
    const Point q = held.cur;
    held.move(d);
    keep_on_desk(g.desk, held);
    Rect result = rect_union(old, held.R);
    double dx = double(d.x - q.x), dy = double(d.y - q.y);
    const double f = g.settings.sweep_factor;
    for (int i = j.pmax - 2; i >= 0; --i) {
        PieceEntry& e = j.pg[size_t(i)];
        if (e.in_tray || !e.p) continue;
        Piece& p = *e.p;
        if (!(sweep.left < p.cen.x && p.cen.x < sweep.right && sweep.top < p.cen.y && p.cen.y < sweep.bottom))
            continue;
        dx *= f;
        dy *= f;
        const Rect before = p.R;
        p.set_cen(int32_t(double(p.cen.x) + dx), int32_t(double(p.cen.y) + dy));
        keep_on_desk(g.desk, p);
        result = rect_union(result, rect_union(before, p.R));
    }
    renderer(g).show_swept(g, result);
    trace_line(kMod, "mmoveto end\n");
    return result;
}

void band_select(Scene& g, const Rect* band, int dx, int dy) {
    Jig& j = *g.jig;
    if (band) {
        // The band is drawn in client points; the pieces are chosen by the desk area it shows.
        const Rect b = g.desk.to_desk(*band);
        for (int i = 0; i < j.pmax; ++i) {
            PieceEntry& e = j.pg[size_t(i)];
            if (!e.p) continue;
            const Point c = e.p->cen;
            e.marked = !e.in_tray && b.left < c.x && c.x < b.right && b.top < c.y && c.y < b.bottom;
        }
        return;
    }
    for (int i = 0; i < j.pmax; ++i) {
        PieceEntry& e = j.pg[size_t(i)];
        if (!e.marked || !e.p) continue;
        e.p->move(Point{e.p->cur.x + dx, e.p->cur.y + dy});
        keep_on_desk(g.desk, *e.p);
    }
    renderer(g).show_marked_moved(g);
}

// IDM_SELECT: a first press at client point p.
static void on_select(Game& g, unsigned keys, Point p) {
    trace_line(kMod, "IDM_IDM_SELECT\n");
    BoardState& b = g.board;
    if (b.pointer_state == PointerMode::band_done) {
        Rect& n = b.band;
        if (n.left > n.right) std::swap(n.left, n.right);
        if (n.top > n.bottom) std::swap(n.top, n.bottom);
        if (p.x < n.left || p.x > n.right || p.y < n.top || p.y > n.bottom) b.pointer_state = PointerMode::idle;
    }
    end_hold(g);
    const Point d = g.desk.to_desk(p);
    Rect r;
    if (b.pointer_state != PointerMode::band_done) r = select(g, d);
    if (b.holding) {
        g.play_sound(SND_SEL);
        show_desk_rect(g, r);
        g.repaint_guide();
    } else if ((keys & MK_LBUTTON) && !(keys & MK_RBUTTON)) {
        if (b.pointer_state == PointerMode::band_done) {
            b.pointer_state = PointerMode::marked_move;
            b.down = b.last = p;
            band_select(g, &b.band, 0, 0);
        } else {
            b.pointer_state = PointerMode::band;
            b.band = Rect{p.x, p.y, p.x, p.y};
        }
    } else {
        b.pointer_state = PointerMode::band;
        b.band = Rect{p.x, p.y, p.x, p.y};
    }
    b.tour_reset = true;
}

// IDM_DRAW: the held piece follows the pointer.
static void on_draw(Game& g, Point p) {
    trace_line(kMod, "IDM_DRAW\n");
    note_change(g);
    BoardState& b = g.board;
    if (!(g.sound_table.loops(SND_MOVE) && b.looping_sound)) g.play_sound(SND_MOVE);
    const int dxdy = g.settings.click_dxdy;
    if (std::abs(p.x - b.down.x) > dxdy || std::abs(p.y - b.down.y) > dxdy) b.moved = 1;
    const Rect c = g.win->client_rect();
    if (p.x < kEdge || p.y < kEdge || p.x > c.right - kEdge || p.y > c.bottom - kEdge) {
        edge_scroll(g, p);
        Rect old;
        const Rect result = moveto(g, g.desk.to_desk(p), &old);
        renderer(g).show_held_scrolled(g, old, result);
        if (g.keys.f1) g.repaint_guide();
        return;
    }
    const Point d = g.desk.to_desk(p);
    if (g.settings.sweep && g.keys.ctrl) {
        mmoveto(g, d);
    } else {
        Rect old;
        const Rect result = moveto(g, d, &old);
        renderer(g).show_held_moved(g, old, result);
    }
    // The position map follows the piece while F1 is held.
    if (g.keys.f1) g.repaint_guide();
}

// IDM_MOVE_SCREEN: the desk follows the pointer while the right button is held.
static void on_move_screen(Game& g, Point p) {
    trace_line(kMod, "IDM_MOVE_SCREEN\n");
    g.play_sound(SND_GM_DRAW);
    BoardState& b = g.board;
    // The desk moves by the desk distance under the pointer.
    g.desk.drag = g.desk.desk_delta(p, b.down);
    // The dragged view stays on the desk too.
    const Point view = g.desk.view;
    g.desk.view.x += g.desk.drag.x;
    g.desk.view.y += g.desk.drag.y;
    clamp_view(g);
    g.desk.drag = Point{g.desk.view.x - view.x, g.desk.view.y - view.y};
    g.desk.view = view;
    renderer(g).show_board(g, ShowWhen::now);
    if (g.keys.f1) g.repaint_guide();
    b.tour_reset = true;
}

// One step of moving the marked pieces with the pointer.
static void marked_move_step(Game& g, Point p) {
    BoardState& b = g.board;
    const Rect c = g.win->client_rect();
    // The pieces move by the desk distance under the pointer.
    const Point step = g.desk.desk_delta(b.down, p);
    int dx = step.x, dy = step.y;
    Point q = p;
    const bool near_edge = p.x < kEdge || p.y < kEdge || p.x > c.right - kEdge || p.y > c.bottom - kEdge;
    if (near_edge) {
        const Point moved = edge_scroll(g, q);
        if (p.x < kEdge || p.x > c.right - kEdge) dx = moved.x;
        if (p.y < kEdge || p.y > c.bottom - kEdge) dy = moved.y;
    }
    band_select(g, nullptr, dx, dy);
    // Moved pieces make the game differ from a saved copy.
    if (dx != 0 || dy != 0) note_change(g);
    b.down = p;
    g.win->invalidate();
}

void board_button_down(Game& g, Button btn, const PointerEvent& e) {
    if (!g.in_play()) return;
    trace_line(kMod, btn == Button::left ? "IDM_LBUTTONDOWN\n" : "IDM_RBUTTONDOWN\n");
    BoardState& b = g.board;
    if (!b.captured) {
        g.win->capture_mouse();
        b.captured = 1;
    }
    if (b.button_state == 0) {
        b.button_state = 1;
        b.press_time = e.time;
        b.down = b.last = e.p;
        on_select(g, e.keys, e.p);
    } else {
        b.button_state = 2;
        b.both_buttons = 1;
    }
}

void board_button_up(Game& g, Button btn, const PointerEvent& e) {
    if (!g.in_play()) return;
    trace_line(kMod, btn == Button::left ? "IDM_LBUTTONUP\n" : "IDM_RBUTTONUP\n");
    BoardState& b = g.board;
    b.last = e.p;
    if (e.keys & (MK_LBUTTON | MK_RBUTTON)) return;
    if (b.looping_sound) {
        g.play_sound(SND_STOP);
        b.looping_sound = 0;
    }
    if (b.captured) {
        g.win->release_mouse();
        b.captured = 0;
    }
    if (e.time - b.press_time < uint32_t(g.settings.click_time) && b.holding && b.moved == 0) {
        Rect r;
        if (b.button_state == 1) {
            trace_line(kMod, btn == Button::left ? "IDM_P90_KAITEN\n" : "IDM_M90_KAITEN\n");
            r = kaiten(g, btn == Button::left ? +1 : -1, b.last);
        } else if (b.button_state == 2) {
            trace_line(kMod, "IDM_REV\n");
            r = hanten(g, b.last);
        }
        show_desk_rect(g, r);
    }
    if (b.holding) {
        trace_line(kMod, "IDM_SELECT_END\n");
        b.moved = 0;
        show_desk_rect(g, selectend(g, b.last));
        g.repaint_guide();
    } else {
        b.pointer_state = b.pointer_state == PointerMode::band ? PointerMode::band_done : PointerMode::idle;
        g.win->invalidate();
    }
    b.button_state = 0;
    g.desk.view.x += g.desk.drag.x;
    g.desk.view.y += g.desk.drag.y;
    g.desk.drag = Point{0, 0};
    b.both_buttons = 0;
}

void board_mouse_move(Game& g, const PointerEvent& e) {
    if (g.browser && g.browser->exists()) g.browser->mouse_out();
    if (!g.in_play()) return;
    trace_line(kMod, "IDM_MOUSEMOVE\n");
    BoardState& b = g.board;
    b.last = e.p;
    if (b.holding) {
        on_draw(g, e.p);
    } else if (e.keys & MK_RBUTTON) {
        on_move_screen(g, e.p);
    } else if (e.keys & MK_LBUTTON) {
        if (b.pointer_state == PointerMode::band) {
            b.band.right = e.p.x;
            b.band.bottom = e.p.y;
            g.win->invalidate();
        } else if (b.pointer_state == PointerMode::marked_move) {
            marked_move_step(g, e.p);
        }
    }
}

void board_timer(Game& g, int id) {
    if (!g.in_play()) return;
    if (id == IDT_CLOCK) windowtitle(g, 1);
    else if (id == IDT_AUTOSAVE) autosave_timer(g);
}

void board_drop_file(Game& g, std::string name) {
    if (!name.empty() && name[0] == '"') name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
    static const char* const kEndings[] = {".bmp", ".BMP", ".jpg", ".JPG", ".jpeg", ".JPEG", ".png", ".PNG",
                                           ".webp", ".WEBP", ".gif", ".GIF", ".tif", ".TIF", ".tiff", ".TIFF",
                                           ".heic", ".HEIC", ".heif", ".HEIF", ".avif", ".AVIF"};
    bool ok = false;
    for (const char* end : kEndings) {
        const size_t n = std::char_traits<char>::length(end);
        if (name.size() >= n && name.compare(name.size() - n, n, end) == 0) ok = true;
    }
    if (!ok) {
        host().message_box(nullptr, tr("扱えない形式の画像です。"), tr("pelto 通知"), MB_OK);
        return;
    }
    if (g.browser && g.browser->exists()) g.browser->close();
    // The game in play stays until the dropped picture has loaded.
    start_new_puzzle(g, name, g.settings.collect_pictures != 0);
    g.win->invalidate();
    g.win->bring_to_front();
}
