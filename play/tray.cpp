#include "play/tray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "base/i18n.h"
#include "construction/piece.h"
#include "play/board.h"
#include "play/game.h"
#include "presentation/desk.h"
#include "presentation/presenter_renderer.h"
#include "base/trace.h"

namespace {
constexpr int kPlaces = 5;  // a new tray shows five places

int64_t row_length(const Tray& t, const TrayGeometry& g) { return int64_t(t.count()) * g.d; }
}  // namespace

TrayGeometry tray_geometry(const PuzzleCore& pz) {
    TrayGeometry t;
    if (pz.w_num <= 0 || pz.h_num <= 0) return t;
    t.c = std::max(pz.width / pz.w_num, pz.height / pz.h_num);
    t.d = int32_t(std::lround(2.0 * t.c * 0.7));
    t.k = (2 * t.c - t.d) / 2;
    return t;
}

Size2 tray_client_size(const TrayGeometry& t) { return Size2{kPlaces * t.d, t.d}; }

Point tray_place(const Rect& area, Size2 size, const std::vector<Rect>& taken, int slot) {
    const int w = std::max(size.w, 1), h = std::max(size.h, 1);
    auto fits = [&](int x, int y) {
        const Rect r{x, y, x + w, y + h};
        return std::none_of(taken.begin(), taken.end(), [&](const Rect& t) {
            return r.left < t.right && t.left < r.right && r.top < t.bottom && t.top < r.bottom;
        });
    };
    // The top-left corners a window of this size may take, kept in the area where it fits: a
    // grid of the window's size from the bottom-left corner, and the places beside, above and
    // below the windows already there.
    const int xmax = std::max(area.left, area.right - w), ymax = std::max(area.top, area.bottom - h);
    std::vector<int> xs{xmax}, ys{area.top};
    for (int x = area.left; x <= xmax; x += w) xs.push_back(x);
    for (int y = ymax; y >= area.top; y -= h) ys.push_back(y);
    for (const Rect& t : taken) {
        xs.insert(xs.end(), {t.right, t.left - w});
        ys.insert(ys.end(), {t.bottom, t.top - h});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end(), std::greater<>());
    for (int y : ys)
        for (int x : xs)
            if (area.left <= x && x <= xmax && area.top <= y && y <= ymax && fits(x, y)) return Point{x, y};
    // Every place is covered: a cascade, so that each caption still shows.
    constexpr int kStep = 24;
    const int n = std::max(slot, 0) + 1;
    return Point{std::min(area.left + n * kStep, xmax), std::min(area.top + n * kStep, ymax)};
}

std::string tray_name(int slot) { return tr_format("トレイ<%d>", slot + 1); }

std::string tray_title(const Tray& t) { return tray_name(t.slot) + tr_format("  %d ﾋﾟｰｽ", int(t.count())); }

bool tray_full(const Tray& t, const TrayGeometry& g, int client_w) {
    return t.count() > 0 && g.d > 0 && row_length(t, g) >= client_w;
}

int tray_piece_under(const Tray& t, const TrayGeometry& g, int client_w, int x) {
    if (client_w <= 0 || t.count() == 0 || g.d <= 0) return -1;
    int64_t xx = x;
    if (tray_full(t, g, client_w)) {
        const int64_t n = row_length(t, g);
        xx = ((xx + t.scroll) % n + n) % n;
    }
    if (xx < 0) return -1;
    const int64_t i = xx / g.d;
    return i < t.count() ? int(i) : -1;
}

void tray_put(Tray& t, const TrayGeometry& g, int client_w, int x, int32_t pno) {
    int i = tray_piece_under(t, g, client_w, x);
    if (i < 0) i = t.count();
    t.pieces.insert(t.pieces.begin() + i, pno);
}

int32_t tray_remove(Tray& t, const TrayGeometry& g, int i) {
    if (i < 0 || i >= t.count()) return -1;
    const int32_t pno = t.pieces[size_t(i)];
    t.pieces.erase(t.pieces.begin() + i);
    // The shorter row stays turned as far as its own length allows.
    const int64_t n = row_length(t, g);
    t.scroll = n > 0 ? int32_t(t.scroll % n) : 0;
    return pno;
}

void tray_scroll(Tray& t, const TrayGeometry& g, int dx) {
    const int64_t n = row_length(t, g);
    if (n <= 0) {
        t.scroll = 0;
        return;
    }
    t.scroll = int32_t(((int64_t(t.scroll) - dx) % n + n) % n);
}

int32_t tray_fling_speed(int64_t move_sum, int64_t time_sum) {
    if (time_sum <= 0) return 0;
    return int32_t(std::clamp<int64_t>(move_sum * 15 / time_sum, -1000000, 1000000));
}

std::vector<TrayBlit> tray_draw_plan(const Tray& t, const TrayGeometry& g, const Rect& client) {
    std::vector<TrayBlit> plan;
    if (client.width() <= 0 || t.count() == 0 || g.d <= 0) return plan;
    const int left = client.left - g.k;
    if (!tray_full(t, g, client.width())) {
        for (int i = 0; i < t.count() && left + i * g.d < client.right; ++i)
            plan.push_back({t.pieces[size_t(i)], left + i * g.d, 0, g.k});
        return plan;
    }
    // A full row: the place under the left edge partly turned out of view, then the following
    // places around the row, until the right edge or once round and back to the first.
    const int f = t.scroll / g.d, e = t.scroll % g.d;
    plan.push_back({t.pieces[size_t(f)], left, e, g.k});
    int x = left + (g.d - e);
    for (int n = 1, i = f; n <= t.count() && x < client.right; ++n, x += g.d) {
        i = (i + 1) % t.count();
        plan.push_back({t.pieces[size_t(i)], x, 0, g.k});
    }
    return plan;
}

void tray_press(Tray& t, const TrayGeometry& g, int client_w, Point p, uint32_t time) {
    t.fling = 0;
    t.last = p;
    t.last_time = time;
    t.move_sum = t.time_sum = 0;
    t.pressed = tray_piece_under(t, g, client_w, p.x);
}

bool tray_drag(Tray& t, const TrayGeometry& g, int client_w, Point p, uint32_t time) {
    if (!tray_full(t, g, client_w)) return false;
    const int dx = p.x - t.last.x;
    tray_scroll(t, g, dx);
    if (time != t.last_time) {
        t.move_sum += dx;
        t.time_sum += int64_t(time - t.last_time);
    }
    t.last = p;
    t.last_time = time;
    return true;
}

int tray_release(Tray& t, const TrayGeometry& g, const Rect& client, Point p) {
    const int pressed = t.pressed;
    t.pressed = -1;
    const bool inside = client.left <= p.x && p.x <= client.right && client.top <= p.y && p.y <= client.bottom;
    if (inside) {
        const bool full = tray_full(t, g, client.width());
        t.fling = full ? tray_fling_speed(t.move_sum, t.time_sum) : 0;
        // A short row does not turn: dragging a piece along it moves the piece to the place it
        // is released on (or to the end), so the player can sort a tray in place.
        if (!full && pressed >= 0 && pressed < t.count()) {
            int to = tray_piece_under(t, g, client.width(), p.x);
            if (to < 0) to = t.count() - 1;
            if (to != pressed) {
                const int32_t pno = t.pieces[size_t(pressed)];
                t.pieces.erase(t.pieces.begin() + pressed);
                t.pieces.insert(t.pieces.begin() + to, pno);
            }
        }
        return -1;
    }
    return pressed < t.count() ? pressed : -1;
}

bool tray_tick(Tray& t, const TrayGeometry& g, int client_w) {
    if (t.fling == 0 || !tray_full(t, g, client_w)) return false;
    tray_scroll(t, g, t.fling);
    return true;
}

bool tray_take_held(Game& g, Point p) {
    Jig* j = g.jig.get();
    if (!j || j->pmax <= 0 || !g.trays || !renderer(g).piece_slots()) return false;
    PieceEntry& e = j->pg[size_t(j->pmax - 1)];
    if (!e.p || e.joined) return false;
    const int slot = g.trays->tray_at(p);
    if (slot < 0) return false;
    // The tray draws the piece from its image slot, which must hold its picture by then.
    dd_ensure(g, e);
    g.trays->post_put(slot, e.pno, p);
    e.in_tray = 1;
    note_change(g);
    renderer(g).show_area(g, e.p->R);
    return true;
}

void tray_drop_on_desk(Game& g, int32_t pno, Point p) {
    Jig* j = g.jig.get();
    if (!j) return;
    for (int i = 0; i < j->pmax; ++i) {
        PieceEntry& e = j->pg[size_t(i)];
        if (e.pno != pno || !e.p) continue;
        e.in_tray = 0;
        e.p->move(g.desk.to_desk(p));
        // Dropped beyond the board, the piece still lands where the player can reach it.
        keep_on_desk(g.desk, *e.p);
        note_change(g);
        renderer(g).show_area(g, e.p->R);
        return;
    }
}
