// Joining and completion: selectend, joint_check and joint.
#include "play/joining.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "construction/piece.h"
#include "play/game.h"
#include "play/tray.h"
#include "presentation/desk.h"
#include "presentation/renderer.h"
#include "presentation/title.h"
#include "base/trace.h"

namespace {
constexpr const char* kTrace = "jig";
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSnapDegrees = 10.0;  // pieces turned less than this apart fit
constexpr int64_t kSnapPixels = 10;    // reference points less than this apart (each axis) fit

int32_t clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

Rect rect_union(const Rect& a, const Rect& b) {
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Cells in use; a grid that does not fit the table counts only the cells the table holds.
int used_cells(const PuzzleCore& pz) {
    if (pz.w_num <= 0 || pz.h_num <= 0) return 0;
    return int(std::min<int64_t>(int64_t(pz.w_num) * pz.h_num, kMaxCells));
}

// Calls f(neighbour) for each grid neighbour of cell k (left, right, up, down).
template <class F>
void for_each_neighbour(const PuzzleCore& pz, int n, int k, F&& f) {
    const int c = k % pz.w_num, r = k / pz.w_num;
    if (c > 0) f(k - 1);
    if (c < pz.w_num - 1 && k + 1 < n) f(k + 1);
    if (r > 0) f(k - pz.w_num);
    if (r < pz.h_num - 1 && k + pz.w_num < n) f(k + pz.w_num);
}

// The flip, angle and place conditions between the held entry and candidate e.
bool fits(const PieceEntry& held, double held_deg, const RefPoint& held_ref, const PieceEntry& e) {
    const Piece& pe = *e.p;
    if (pe.rev_flg != held.p->rev_flg) return false;
    double d = std::fabs(held_deg - angle_degrees(pe.ang));
    if (d > 180.0) d = 360.0 - d;
    if (!(d < kSnapDegrees)) return false;
    const RefPoint r = reference_point(e);
    return std::llabs(held_ref.x - r.x) < kSnapPixels && std::llabs(held_ref.y - r.y) < kSnapPixels;
}

bool usable_index(const PuzzleCore& pz, int index) {
    return index >= 0 && index < pz.pmax && index < kMaxPieces && pz.pg[size_t(index)].p;
}

// The group numbers of the cells that lie next to a cell of group h: a set over the numbers a
// cell can have, with a short list for numbers outside it (a table in a broken state).
class NeighbourGroups {
public:
    NeighbourGroups(const PuzzleCore& pz, int32_t h) {
        const int n = used_cells(pz);
        for (int k = 0; k < n; ++k) {
            if (pz.pi[size_t(k)].pno != h) continue;
            for_each_neighbour(pz, n, k, [&](int j) { add(pz.pi[size_t(j)].pno); });
        }
    }
    bool contains(int32_t pno) const {
        if (pno >= 0 && pno < kMaxCells) return in_range_[size_t(pno)];
        return std::find(others_.begin(), others_.end(), pno) != others_.end();
    }

private:
    void add(int32_t pno) {
        if (pno >= 0 && pno < kMaxCells)
            in_range_.set(size_t(pno));
        else if (!contains(pno))
            others_.push_back(pno);
    }
    std::bitset<kMaxCells> in_range_;
    std::vector<int32_t> others_;
};

// The straightforward neighbour test: some cell of group e has a grid neighbour in group h.
bool next_to_by_scan(const PuzzleCore& pz, int32_t e, int32_t h) {
    const int n = used_cells(pz);
    for (int k = 0; k < n; ++k) {
        if (pz.pi[size_t(k)].pno != e) continue;
        bool found = false;
        for_each_neighbour(pz, n, k, [&](int j) { found = found || pz.pi[size_t(j)].pno == h; });
        if (found) return true;
    }
    return false;
}

// The last two pieces became one: the title shows no piece left and the clock stops now rather
// than at the next tick, so the time shown is the time the last piece was joined.
void complete(Game& g) {
    windowtitle(g, 1);
    g.play_sound(SND_GM_END);
}
}  // namespace

RefPoint reference_point(const PieceEntry& e) {
    const Piece& p = *e.p;
    const Point v = rot_point(Point{e.diff_x1, clamp32(-int64_t(e.diff_y1))}, std::fmod(p.ang, kTwoPi));
    return RefPoint{int64_t(p.cen.x) + v.x, int64_t(p.cen.y) - v.y};
}

double angle_degrees(double ang) {
    double d = std::fmod(ang * 360.0 * (1.0 / kTwoPi), 360.0);
    if (d < 0) d += 360.0;
    return d;
}

int joint_check(const PuzzleCore& pz, int index) {
    trace_line(kTrace, "joint_check start\n");
    if (!usable_index(pz, index) || pz.w_num <= 0 || pz.h_num <= 0) {
        trace_line(kTrace, "joint_check end (-1)\n");
        return -1;
    }
    const PieceEntry& held = pz.pg[size_t(index)];
    const double held_deg = angle_degrees(held.p->ang);
    const RefPoint held_ref = reference_point(held);
    const NeighbourGroups next(pz, held.pno);
    for (int i = 0; i < pz.pmax && i < kMaxPieces; ++i) {
        const PieceEntry& e = pz.pg[size_t(i)];
        if (i == index || e.in_tray || !e.p || !next.contains(e.pno)) continue;
        if (fits(held, held_deg, held_ref, e)) {
            trace_line(kTrace, "joint_check end (%d)\n", e.pno);
            return e.pno;
        }
    }
    trace_line(kTrace, "joint_check end (-1)\n");
    return -1;
}

int joint_check_scan(const PuzzleCore& pz, int index) {
    if (!usable_index(pz, index) || pz.w_num <= 0 || pz.h_num <= 0) return -1;
    const PieceEntry& held = pz.pg[size_t(index)];
    const double held_deg = angle_degrees(held.p->ang);
    const RefPoint held_ref = reference_point(held);
    for (int i = 0; i < pz.pmax && i < kMaxPieces; ++i) {
        const PieceEntry& e = pz.pg[size_t(i)];
        if (i == index || e.in_tray || !e.p) continue;
        if (next_to_by_scan(pz, e.pno, held.pno) && fits(held, held_deg, held_ref, e)) return e.pno;
    }
    return -1;
}

Rect joint(Game& g, int gno) {
    trace_line(kTrace, "joint start\n");
    Jig* jp = g.jig.get();
    const int hi = jp ? jp->pmax - 1 : -1;
    int ti = -1;
    if (jp && hi >= 1 && hi < kMaxPieces && jp->pg[size_t(hi)].p)
        for (int i = 0; i < hi; ++i)
            if (jp->pg[size_t(i)].pno == gno && jp->pg[size_t(i)].p) {
                ti = i;
                break;
            }
    if (ti < 0 || jp->pg[size_t(hi)].pno == gno) {
        trace_line(kTrace, "joint end\n");
        return Rect{};
    }
    Jig& j = *jp;

    // The held entry leaves the table; the target's old piece and frame are kept aside.
    PieceEntry held = std::move(j.pg[size_t(hi)]);
    j.pg[size_t(hi)] = PieceEntry{};
    j.pg[size_t(hi)].pno = -1;
    j.pmax -= 1;
    PieceEntry& te = j.pg[size_t(ti)];
    const RefPoint q = reference_point(te);
    const double a = te.p->ang;
    std::unique_ptr<Piece> old_target = std::move(te.p);

    std::vector<int> moved;
    const int n = used_cells(j);
    for (int k = 0; k < n; ++k)
        if (j.pi[size_t(k)].pno == held.pno) {
            j.pi[size_t(k)].pno = gno;
            moved.push_back(k);
        }

    te.p = std::make_unique<Piece>();
    te.p->rev_flg = old_target->rev_flg;
    if (!joint_piece(j, g.settings.line_num, gno, ti)) {
        // Only a puzzle without a usable picture gets here; leave it as it was.
        for (int k : moved) j.pi[size_t(k)].pno = held.pno;
        te.p = std::move(old_target);
        j.pg[size_t(hi)] = std::move(held);
        j.pmax += 1;
        trace_line(kTrace, "joint end\n");
        return Rect{};
    }

    // The merged piece in the target's frame: its reference point where the target's was.
    Piece& pn = *te.p;
    const Point m = rot_point(Point{te.diff_x1, clamp32(-int64_t(te.diff_y1))}, std::fmod(a, kTwoPi));
    pn.set_cen(clamp32(q.x - m.x), clamp32(q.y + m.y));
    pn.ang = a;
    pn.render(a, g.settings.bevel != 0);

    const Rect held_r = held.p->R, target_r = old_target->R;
    const Rect result = rect_union(rect_union(held_r, target_r), pn.R);
    renderer(g).show_joined(g, te, held.pno, held_r, target_r, result);

    // The piece picked up last now lies inside the merged piece.
    if (g.session.selected == hi) g.session.selected = ti;
    trace_line(kTrace, "joint end\n");
    return result;
}

Rect selectend(Game& g, Point client_p) {
    trace_line(kTrace, "selectend start\n");
    Rect shown;
    Jig* j = g.jig.get();
    if (j && g.board.holding) {
        end_hold(g);
        // A single-cell piece released over a tray goes into it.
        if (tray_take_held(g, client_p)) {
            trace_line(kTrace, "selectend end\n");
            return Rect{};
        }
        const int gno = joint_check(*j, j->pmax - 1);
        if (gno >= 0) {
            g.play_sound(SND_JOINT);
            if (g.win) g.win->push_wait_cursor();
            shown = joint(g, gno);
            if (g.win) g.win->pop_cursor();
            if (j->pmax == 1) complete(g);
            note_join(g);
        }
    }
    trace_line(kTrace, "selectend end\n");
    return shown;
}
