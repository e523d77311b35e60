// The board's game play: creation, the cutting phase, pointer input and its state machine,
// picking up and moving pieces, desk drag, band selection, and closing.
#include "play/board.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "construction/cutline.h"
#include "play/joining.h"
#include "play/messages.h"
#include "play/savegame.h"
#include "play/turning.h"
#include "presentation/background.h"
#include "presentation/desk.h"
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

// Keeps a piece's centre on the desk, so nothing can be put where the player cannot reach it.
void keep_on_desk(Game& g, Piece& p) {
    const int32_t w = std::max(g.desk.desk_w, 1), h = std::max(g.desk.desk_h, 1);
    int32_t x = std::clamp(p.cen.x, 0, w - 1), y = std::clamp(p.cen.y, 0, h - 1);
    if (x != p.cen.x || y != p.cen.y) {
        const int32_t dx = x - p.cen.x, dy = y - p.cen.y;
        p.set_cen(x, y);
        p.cur.x += dx;
        p.cur.y += dy;
    }
}

// Edge scrolling: where p lies within the margin of the client rectangle, the view shifts by the
// overshoot and p is pulled back to the margin. Returns the signed overshoot per axis (what the
// view actually moved by, after keeping it on the desk).
Point edge_scroll(Game& g, Point& p) {
    const Rect c = g.win->client_rect();
    Point want{0, 0};
    if (p.x < kEdge) { want.x = p.x - kEdge; p.x = kEdge; }
    if (p.y < kEdge) { want.y = p.y - kEdge; p.y = kEdge; }
    if (p.x > c.right - kEdge) { want.x = p.x - (c.right - kEdge); p.x = c.right - kEdge; }
    if (p.y > c.bottom - kEdge) { want.y = p.y - (c.bottom - kEdge); p.y = c.bottom - kEdge; }
    const Point before = g.desk.view;
    g.desk.view.x += want.x;
    g.desk.view.y += want.y;
    clamp_view(g);
    return Point{g.desk.view.x - before.x, g.desk.view.y - before.y};
}

bool same_content(const std::string& a, const std::string& b) {
    FILE* fa = open_regular_file(a);
    FILE* fb = open_regular_file(b);
    bool same = fa && fb;
    char ba[65536], bb[65536];
    while (same) {
        size_t na = std::fread(ba, 1, sizeof ba, fa), nb = std::fread(bb, 1, sizeof bb, fb);
        if (na != nb || std::memcmp(ba, bb, na) != 0) same = false;
        if (na == 0 || na < sizeof ba) break;
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);
    return same;
}

// Copies src to dst unless dst exists. False when dst exists or the copy fails.
bool copy_new_file(const std::string& src, const std::string& dst) {
    FILE* in = open_regular_file(src);
    if (!in) return false;
    const std::string target = resolve_path(dst);
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = ::write(fd, buf, n) == ssize_t(n);
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(target.c_str());
    return ok;
}
}  // namespace

void clamp_view(Game& g) {
    if (!g.win) return;
    const Rect c = g.win->client_rect();
    const int32_t max_x = std::max(0, g.desk.desk_w - c.width());
    const int32_t max_y = std::max(0, g.desk.desk_h - c.height());
    g.desk.view.x = std::clamp(g.desk.view.x, 0, max_x);
    g.desk.view.y = std::clamp(g.desk.view.y, 0, max_y);
}

bool collect_picture(Game& g, std::string& path) {
    std::string p = path;
    for (char& ch : p)
        if (ch == '\\') ch = '/';
    size_t slash = p.rfind('/');
    std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    size_t dot = file.rfind('.');
    std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    std::string folder = g.settings.view_dir;
    for (int i = 0; i <= 100; ++i) {
        std::string target = folder + "/" + name + (i ? std::to_string(i) : std::string()) + ext;
        // The same picture collected before (or already in the folder) is used as it is, rather
        // than piling up numbered copies of one picture.
        if ((file_exists(target) && same_content(path, target)) || copy_new_file(path, target)) {
            path = target;
            return true;
        }
    }
    // No copy was made (a missing or read-only folder, or every name taken): the picture keeps
    // its own path, which still opens, so the title and a saved game name a real file.
    return false;
}

void destroy_puzzle(Game& g) {
    if (!g.jig) return;
    if (g.win) g.win->kill_timer(IDT_CLOCK);
    if (g.guide) g.guide->close();
    g.jig.reset();
    g.session.selected = -1;
}

std::unique_ptr<Jig> build_puzzle(Game& g, const std::string& picture) {
    std::string path = picture;
    // The board's size as it is now, for the placing of the new puzzle's pieces.
    const Rect client = g.desk.client;
    if (g.win) g.desk.client = g.win->client_rect();
    // The session keeps the grid of the game in play until the new puzzle replaces it.
    const SessionState session = g.session;
    auto jig = std::make_unique<Jig>(g.jig_context(), path, g.seed);
    g.session = session;
    if (jig->pmax > 0) return jig;
    g.desk.client = client;
    return nullptr;
}

void replace_puzzle(Game& g, std::unique_ptr<Jig> jig, const std::string& picture) {
    destroy_puzzle(g);
    g.picture_path = picture;
    g.session.sv_piece_num = jig->built_piece_num;
    g.session.sv_stretch_sz = jig->built_stretch_sz;
    // The desk shows no pieces until they are drawn.
    g.desk.view = Point{0, 0};
    if (g.desk.image && g.desk.back) g.desk.image->bit_blt(0, 0, g.desk.desk_w, g.desk.desk_h, *g.desk.back, 0, 0, SRCCOPY, kMod, __LINE__);
    g.jig = std::move(jig);
}

void begin_puzzle(Game& g, std::unique_ptr<Jig> jig, const std::string& picture) {
    replace_puzzle(g, std::move(jig), picture);
    jig_dd_disp(g, nullptr);  // presenter mode: the board shows the background alone
    if (g.win) {
        g.win->push_wait_cursor();
        g.win->post(IDM_INIT_DISP);
    }
}

bool start_new_puzzle(Game& g, const std::string& picture, bool collect) {
    if (g.win) g.win->push_wait_cursor();
    auto jig = build_puzzle(g, picture);
    if (g.win) g.win->pop_cursor();
    if (!jig) {
        if (g.win) g.win->invalidate();
        return false;
    }
    std::string path = picture;
    if (collect) collect_picture(g, path);
    begin_puzzle(g, std::move(jig), path);
    return true;
}

void board_create(Game& g, int screen_w, int screen_h) {
    trace_line(kMod, "WM_CREATE\n");
    g.win->push_arrow_cursor();
    g.play_sound(SND_START);
    line_const_init(g.lines, g.settings);
    g.desk.client = g.win->client_rect();
    init_window(g, screen_w, screen_h);
    register_emergency_save(&g);

    // A saved game is offered first; when the player takes it, the resume is posted and
    // nothing else starts.
    if (offer_saved_game(g)) {
        g.win->repaint_now();
        return;
    }

    // A picture named on the command line that cannot be loaded leaves an empty desk (the
    // player was told why) and no picture to restart.
    if (!g.picture_path.empty() && !start_new_puzzle(g, g.picture_path, g.settings.view_collect != 0))
        g.picture_path.clear();
    if (presenter(g))
        jig_dd_disp(g, nullptr);
    else
        g.win->repaint_now();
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
    if (presenter(g))
        jig_dd_disp(g, nullptr);
    else
        g.win->invalidate();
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
            if (presenter(g))
                jig_dd_disp(g, nullptr);
            else
                g.win->invalidate();
        }
        g.desk.client = g.win->client_rect();
        CutStep step = j.cut_next();
        if (step.index >= 0) {
            Piece& p = *j.pg[size_t(step.index)].p;
            keep_on_desk(g, p);
            piece_disp(g, p, nullptr);
            clamp_view(g);
            show_desk_rect(g, p.R);
        }
        g.win->post(IDM_INIT_DISP);
        windowtitle(g, 3);
    } else {
        // Play begins: the guide window shows the finished picture (a new one for this puzzle).
        if (g.settings.image && g.guide) g.guide->open();
        g.win->invalidate();
        windowtitle(g, 0);
        g.win->pop_cursor();
        g.play_sound(SND_GM_ST);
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

Rect select(Game& g, Point d) {
    trace_line(kMod, "select start\n");
    Jig& j = *g.jig;
    const DDBase* dd = presenter(g);
    int hit = -1;
    for (int i = j.pmax - 1; i >= 0; --i) {
        const PieceEntry& e = j.pg[size_t(i)];
        if (e.in_tray || !e.p) continue;
        // In presenter mode the piece's picture is in its image slot.
        if (dd && !e.p->rot ? dd_hit(g, e, d) : e.p->hit(d)) {
            hit = i;
            break;
        }
    }
    if (hit < 0) {
        trace_line(kMod, "select end (non select)\n");
        return Rect{};
    }
    j.holding = 1;
    // The piece goes to the top of the stack.
    std::rotate(j.pg.begin() + hit, j.pg.begin() + hit + 1, j.pg.begin() + j.pmax);
    PieceEntry& top = j.pg[size_t(j.pmax - 1)];
    top.p->cur = d;
    const Rect r = top.p->R;
    if (dd) {
        jig_dd_disp(g, &r);
        g.session.selected = j.pmax - 1;
        trace_line(kMod, "select end\n");
        return r;
    }
    erase_under(g, r);
    for (int i = 0; i < j.pmax - 1; ++i)
        if (j.pg[size_t(i)].p && !j.pg[size_t(i)].in_tray) piece_disp(g, *j.pg[size_t(i)].p, &r);
    save_under(g);
    piece_disp(g, *top.p, nullptr);
    g.session.selected = j.pmax - 1;
    trace_line(kMod, "select end\n");
    return r;
}

Rect moveto(Game& g, Point d, bool draw) {
    trace_line(kMod, "moveto start\n");
    Jig& j = *g.jig;
    Piece& p = *j.pg[size_t(j.pmax - 1)].p;
    const Rect old = p.R;
    if (j.both_buttons == 1 || g.settings.kaiten != KAITEN_FREE)
        p.move(d);
    else
        p.drag_turn(d, g.settings.kage != 0);
    keep_on_desk(g, p);
    const Rect result = rect_union(old, p.R);
    if (draw && presenter(g)) {
        // A drag turn rendered the piece anew: its slot takes the new picture.
        dd_upload(g, j.pg[size_t(j.pmax - 1)]);
        jig_dd_disp(g, &result);
    } else if (draw) {
        restore_under(g, old);
        save_under(g);
        piece_disp(g, p, nullptr);
    }
    trace_line(kMod, "moveto end\n");
    return result;
}

Rect mmoveto(Game& g, Point d) {
    trace_line(kMod, "mmoveto start\n");
    Jig& j = *g.jig;
    Piece& held = *j.pg[size_t(j.pmax - 1)].p;
    const int32_t r = g.settings.mmove_dxdy;
    const Rect sweep{held.cen.x - r, held.cen.y - r, held.cen.x + r, held.cen.y + r};
    const Rect old = held.R;
    const Point q = held.cur;
    held.move(d);
    keep_on_desk(g, held);
    Rect result = rect_union(old, held.R);
    double dx = double(d.x - q.x), dy = double(d.y - q.y);
    const double f = g.settings.mmove_factor;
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
        keep_on_desk(g, p);
        result = rect_union(result, rect_union(before, p.R));
    }
    if (presenter(g)) {
        jig_disp(g, &result);
        trace_line(kMod, "mmoveto end\n");
        return result;
    }
    // Redraw the swept area without the held piece, take the desk under it anew, then draw it.
    const int32_t saved_pmax = j.pmax;
    j.pmax = saved_pmax - 1;
    jig_disp(g, &result);
    j.pmax = saved_pmax;
    save_under(g);
    piece_disp(g, held, &result);
    trace_line(kMod, "mmoveto end\n");
    return result;
}

void band_select(Game& g, const Rect* band, int dx, int dy) {
    Jig& j = *g.jig;
    if (band) {
        Rect b = *band;
        rect_offset(b, g.desk.view.x, g.desk.view.y);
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
        keep_on_desk(g, *e.p);
    }
    if (presenter(g)) {
        jig_dd_disp(g, nullptr);
        return;
    }
    g.desk.image->bit_blt(0, 0, g.desk.desk_w, g.desk.desk_h, *g.desk.back, 0, 0, SRCCOPY, kMod, __LINE__);
    jig_disp(g, nullptr);
}

// IDM_SELECT: a first press at client point p.
static void on_select(Game& g, unsigned keys, Point p) {
    trace_line(kMod, "IDM_IDM_SELECT\n");
    BoardState& b = g.board;
    if (b.pointer_state == 2) {
        Rect& n = b.band;
        if (n.left > n.right) std::swap(n.left, n.right);
        if (n.top > n.bottom) std::swap(n.top, n.bottom);
        if (p.x < n.left || p.x > n.right || p.y < n.top || p.y > n.bottom) b.pointer_state = 0;
    }
    g.jig->set_holding(0);
    const Point d{p.x + g.desk.view.x, p.y + g.desk.view.y};
    Rect r;
    if (b.pointer_state != 2) r = select(g, d);
    if (g.jig->holding) {
        g.play_sound(SND_SEL);
        show_desk_rect(g, r);
        g.repaint_guide();
    } else if ((keys & MK_LBUTTON) && !(keys & MK_RBUTTON)) {
        if (b.pointer_state == 2) {
            b.pointer_state = 3;
            b.down = b.last = p;
            band_select(g, &b.band, 0, 0);
        } else {
            b.pointer_state = 1;
            b.band = Rect{p.x, p.y, p.x, p.y};
        }
    } else {
        b.pointer_state = 1;
        b.band = Rect{p.x, p.y, p.x, p.y};
    }
    g.jig->reset_piece_tour();
}

// IDM_DRAW: the held piece follows the pointer.
static void on_draw(Game& g, Point p) {
    trace_line(kMod, "IDM_DRAW\n");
    g.session.saved = 0;
    BoardState& b = g.board;
    if (!(g.sound_table.loops(SND_MOVE) && b.looping_sound)) g.play_sound(SND_MOVE);
    const int dxdy = g.settings.click_dxdy;
    if (std::abs(p.x - b.down.x) > dxdy || std::abs(p.y - b.down.y) > dxdy) b.moved = 1;
    const Rect c = g.win->client_rect();
    if (p.x < kEdge || p.y < kEdge || p.x > c.right - kEdge || p.y > c.bottom - kEdge) {
        edge_scroll(g, p);
        moveto(g, Point{p.x + g.desk.view.x, p.y + g.desk.view.y}, !presenter(g));
        if (presenter(g))
            jig_dd_disp(g, nullptr);
        else
            g.win->repaint_now();
        if (g.f1_flag) g.repaint_guide();
        return;
    }
    const Point d{p.x + g.desk.view.x, p.y + g.desk.view.y};
    Rect r;
    if (g.settings.mmove && g.ctrl_flag)
        r = mmoveto(g, d);
    else
        r = moveto(g, d, true);
    if (!presenter(g)) show_desk_rect(g, r);  // the presenter has shown it already
    // The position map follows the piece while F1 is held.
    if (g.f1_flag) g.repaint_guide();
}

// IDM_MOVE_SCREEN: the desk follows the pointer while the right button is held.
static void on_move_screen(Game& g, Point p) {
    trace_line(kMod, "IDM_MOVE_SCREEN\n");
    g.play_sound(SND_GM_DRAW);
    BoardState& b = g.board;
    g.desk.drag = Point{b.down.x - p.x, b.down.y - p.y};
    // The dragged view stays on the desk too.
    const Point view = g.desk.view;
    g.desk.view.x += g.desk.drag.x;
    g.desk.view.y += g.desk.drag.y;
    clamp_view(g);
    g.desk.drag = Point{g.desk.view.x - view.x, g.desk.view.y - view.y};
    g.desk.view = view;
    if (presenter(g))
        jig_dd_disp(g, nullptr);
    else
        g.win->repaint_now();
    if (g.f1_flag) g.repaint_guide();
    g.jig->reset_piece_tour();
}

// One step of moving the marked pieces with the pointer.
static void marked_move_step(Game& g, Point p) {
    BoardState& b = g.board;
    const Rect c = g.win->client_rect();
    int dx = p.x - b.down.x, dy = p.y - b.down.y;
    Point q = p;
    const bool near_edge = p.x < kEdge || p.y < kEdge || p.x > c.right - kEdge || p.y > c.bottom - kEdge;
    if (near_edge) {
        const Point moved = edge_scroll(g, q);
        if (p.x < kEdge || p.x > c.right - kEdge) dx = moved.x;
        if (p.y < kEdge || p.y > c.bottom - kEdge) dy = moved.y;
    }
    band_select(g, nullptr, dx, dy);
    // Moved pieces make the game differ from a saved copy.
    if (dx != 0 || dy != 0) g.session.saved = 0;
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
        g.jig->set_both_buttons(1);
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
    Jig& j = *g.jig;
    if (e.time - b.press_time < uint32_t(g.settings.click_time) && j.holding && b.moved == 0) {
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
    if (j.holding) {
        trace_line(kMod, "IDM_SELECT_END\n");
        b.moved = 0;
        show_desk_rect(g, selectend(g, b.last));
        g.repaint_guide();
    } else {
        b.pointer_state = b.pointer_state == 1 ? 2 : 0;
        g.win->invalidate();
    }
    b.button_state = 0;
    g.desk.view.x += g.desk.drag.x;
    g.desk.view.y += g.desk.drag.y;
    g.desk.drag = Point{0, 0};
    if (g.jig) g.jig->set_both_buttons(0);
}

void board_mouse_move(Game& g, const PointerEvent& e) {
    if (!g.in_play()) return;
    trace_line(kMod, "IDM_MOUSEMOVE\n");
    BoardState& b = g.board;
    b.last = e.p;
    if (g.jig->holding) {
        on_draw(g, e.p);
    } else if (e.keys & MK_RBUTTON) {
        on_move_screen(g, e.p);
    } else if (e.keys & MK_LBUTTON) {
        if (b.pointer_state == 1) {
            b.band.right = e.p.x;
            b.band.bottom = e.p.y;
            g.win->invalidate();
        } else if (b.pointer_state == 3) {
            marked_move_step(g, e.p);
        }
    }
}

void board_timer(Game& g, int id) {
    if (!g.in_play()) return;
    if (id == IDT_CLOCK) windowtitle(g, 1);
}

void board_drop_file(Game& g, std::string name) {
    if (!name.empty() && name[0] == '"') name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
    static const char* const kEndings[] = {".bmp", ".BMP", ".jpg", ".JPG", ".jpeg", ".JPEG"};
    bool ok = false;
    for (const char* end : kEndings) {
        const size_t n = std::char_traits<char>::length(end);
        if (name.size() >= n && name.compare(name.size() - n, n, end) == 0) ok = true;
    }
    if (!ok) {
        host().message_box(nullptr, "扱えない形式の画像です。", "pelto 通知", MB_OK);
        return;
    }
    // The game in play stays until the dropped picture has loaded.
    start_new_puzzle(g, name, g.settings.view_collect != 0);
    g.win->invalidate();
    g.win->bring_to_front();
}
