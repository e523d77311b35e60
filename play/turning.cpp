// Rotation and flipping of the held piece: kaiten, hanten and the drag-turn choice.
#include "play/turning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "construction/piece.h"
#include "play/game.h"
#include "presentation/desk.h"
#include "presentation/renderer.h"
#include "base/trace.h"

namespace {
constexpr const char* kTrace = "jig";
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The held entry, or null when no piece is held.
PieceEntry* held_entry(Game& g) {
    Jig* j = g.jig.get();
    if (!j || !g.board.holding || j->pmax <= 0 || j->pmax > kMaxPieces) return nullptr;
    PieceEntry& e = j->pg[size_t(j->pmax - 1)];
    return e.p ? &e : nullptr;
}

}  // namespace

int quarter_turn_degrees(double ang, int dir) {
    // Whole degrees, truncated; kept as a double so that no angle can overflow an integer.
    double a = std::trunc(ang * 360.0 * (1.0 / kTwoPi));
    if (!std::isfinite(a)) a = 0;
    int b = int(std::trunc(std::fmod(a, 360.0)));
    if (b < 0) b += 360;
    if (dir > 0)
        b = b % 90 == 0 ? b + 90 : (b / 90) * 90 + 90;
    else
        b = b % 90 == 0 ? b - 90 : (b / 90) * 90;
    int e = b % 360;
    if (e < 0) e += 360;
    return e;
}

double quarter_angle(int degrees) { return degrees * kTwoPi / 360.0; }

double snap_to_quarter(double ang, double tolerance) {
    constexpr double kQuarter = kTwoPi / 4.0;
    const double q = std::round(ang / kQuarter);
    if (!std::isfinite(q) || !(std::fabs(ang - q * kQuarter) <= tolerance)) return ang;
    int m = int(std::fmod(q, 4.0));
    if (m < 0) m += 4;
    return quarter_angle(90 * m);
}

Rect kaiten(Game& g, int dir, [[maybe_unused]] Point client_p) {
    if (g.settings.rotation == ROTATION_NONE) return Rect{};
    PieceEntry* e = held_entry(g);
    if (!e) return Rect{};
    trace_line(kTrace, "kaiten start\n");
    g.play_sound(dir > 0 ? SND_LEFT : SND_RIGHT);
    note_change(g);
    Piece& p = *e->p;
    const int deg = quarter_turn_degrees(p.ang, dir);
    const Rect old_r = p.R;
    p.ang = quarter_angle(deg);
    p.render(p.ang, g.settings.bevel != 0);
    const Rect result{std::min(old_r.left, p.R.left), std::min(old_r.top, p.R.top),
                      std::max(old_r.right, p.R.right), std::max(old_r.bottom, p.R.bottom)};
    renderer(g).show_held_turned(g, *e, old_r, result);
    trace_line(kTrace, "kaiten end\n");
    return result;
}

Rect hanten(Game& g, [[maybe_unused]] Point client_p) {
    if (!g.settings.flip) return Rect{};
    PieceEntry* e = held_entry(g);
    if (!e) return Rect{};
    trace_line(kTrace, "hanten start\n");
    g.play_sound(SND_HANTEN);
    note_change(g);
    // The offset to the picture's centre is kept mirrored for a face-down piece.
    e->diff_x0 = g.jig->width - e->diff_x0;
    e->diff_x1 = e->diff_x0;
    Piece& p = *e->p;
    p.flip(g.settings.bevel != 0);
    // The flip keeps the centre and the bounding size, so the piece covers the same rectangle.
    const Rect n = p.R;
    renderer(g).show_held_turned(g, *e, n, n);
    trace_line(kTrace, "hanten end\n");
    return n;
}

bool drag_turns(const Settings& s, const BoardState& pointer) {
    return s.rotation == ROTATION_FREE && !pointer.both_buttons;
}
