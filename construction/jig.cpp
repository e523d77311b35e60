// Jig: construction of a puzzle, the cutting steps, the space-key tour and destruction.
#include "construction/jig.h"

#include <algorithm>
#include <cmath>

#include "base/trace.h"

namespace {
constexpr const char* kTrace = "jig";
constexpr int32_t kMaxGrid = 1000;  // cells and pieces per puzzle

int32_t round_half_away(double v) {
    if (!std::isfinite(v)) return 0;
    return int32_t(std::clamp(std::round(v), -2147483648.0, 2147483647.0));
}

uint64_t g_next_serial = 1;
}  // namespace

JigGrid jig_grid(int32_t width, int32_t height, int32_t piece_num) {
    const int32_t n = std::max(piece_num, 1);
    const double s = std::sqrt(double(width) * double(height) / double(n));
    int32_t w_num = round_half_away(double(width) / s);
    int32_t h_num = round_half_away(double(height) / s);
    const auto cells = [&] { return int64_t(w_num) * h_num; };

    if (cells() > kMaxGrid) {
        --w_num;
        --h_num;
    } else if (cells() != n) {
        // One row or one column short of the count: add it.
        if (n == cells() + w_num)
            ++h_num;
        else if (n == cells() + h_num)
            ++w_num;
    }
    if (cells() > kMaxGrid) {
        --w_num;
        --h_num;
    }
    w_num = std::max(w_num, 1);
    h_num = std::max(h_num, 1);
    // A very long and thin picture can still round to more than 1000 cells once the short side
    // is raised to one row, and a picture with fewer pixels than pieces to cells of no pixel at
    // all; both would break the fixed tables and the cutting, so the grid is narrowed.
    w_num = std::min(w_num, std::max(width, 1));
    h_num = std::min(h_num, std::max(height, 1));
    if (cells() > kMaxGrid) {
        if (w_num >= h_num)
            w_num = kMaxGrid / h_num;
        else
            h_num = kMaxGrid / w_num;
    }

    JigGrid g;
    g.w_num = w_num;
    g.h_num = h_num;
    g.width = w_num * (width / w_num);
    g.height = h_num * (height / h_num);
    g.pmax = w_num * h_num;
    return g;
}

Jig::Jig(const JigContext& ctx, std::string& path, std::optional<uint32_t> seed)
    : serial(g_next_serial++), ctx_(ctx) {
    trace_line(kTrace, "Jig start\n");
    Settings& s = ctx_.settings;
    const int32_t stretch_size = ctx_.stretch_size.value_or(s.stretch_size);
    // A picture that cannot be loaded changes nothing around the puzzle: the caller keeps the
    // game in play and its view.
    if (!stretch(*this, path, stretch_size, s.guide_window ? &loaded_picture : nullptr)) {
        pmax = 0;
        trace_line(kTrace, "Jig end (read error)\n");
        return;
    }
    // A new puzzle starts with the view at the desk's top-left corner.
    ctx_.desk.view = Point{0, 0};
    clean_colours();

    if (s.piece_num > kMaxGrid) s.piece_num = kMaxGrid;
    const JigGrid g = jig_grid(width, height, s.piece_num);
    w_num = g.w_num;
    h_num = g.h_num;
    width = g.width;
    height = g.height;
    pmax = g.pmax;
    cut_count = 0;

    const bool lines_ok = seed ? line_init(ctx_.lines, pi, width, height, w_num, h_num, rng, *seed)
                               : line_init(ctx_.lines, pi, width, height, w_num, h_num, rng);
    if (!lines_ok) {
        // The grid sizing never gives such a grid; a puzzle without cut lines gets no pieces.
        pmax = 0;
        trace_line(kTrace, "Jig end (read error)\n");
        return;
    }
    built_piece_num = s.piece_num;
    built_stretch_sz = stretch_size;
    trace_line(kTrace, "Jig end\n");
}

Jig::~Jig() {
    trace_line(kTrace, "~Jig start\n");
    for (int i = 0; i < kMaxPieces; ++i) pg[size_t(i)].p.reset();
    picture.reset();
    trace_line(kTrace, "~Jig end\n");
}

// Pure white is the see-through colour of the pieces and pure black is kept for masks, so
// neither may remain in the picture.
void Jig::clean_colours() {
    if (!picture) return;
    const uint32_t black = colorref_to_pixel(ctx_.near_black);
    const uint32_t white = colorref_to_pixel(ctx_.near_white);
    for (int y = 0; y < picture->height(); ++y) {
        uint32_t* row = picture->row(y);
        for (int x = 0; x < picture->width(); ++x) {
            const uint32_t c = row[x] & 0xFFFFFFu;
            if (c == 0)
                row[x] = black;
            else if (c == 0xFFFFFFu)
                row[x] = white;
        }
    }
}

CutStep Jig::cut_next() {
    CutStep step;
    if (cut_count < pmax) {
        step.index = cut(*this, ctx_.settings, rng, arr, ctx_.desk);
        if (step.index >= 0) step.rect = pg[size_t(step.index)].p->R;
    }
    step.cut_count = cut_count;
    step.pmax = pmax;
    return step;
}

bool Jig::in_view(int i) const {
    const Piece* p = pg[size_t(i)].p.get();
    if (!p) return false;
    const CutDesk& d = ctx_.desk;
    // The desk area the client rectangle shows at the board's zoom.
    const int64_t num = std::max(d.zoom_num, 1), den = std::max(d.zoom_den, 1);
    const int64_t left = int64_t(d.client.left) * den / num + d.view.x, right = int64_t(d.client.right) * den / num + d.view.x;
    const int64_t top = int64_t(d.client.top) * den / num + d.view.y, bottom = int64_t(d.client.bottom) * den / num + d.view.y;
    return left <= p->cen.x && p->cen.x <= right && top <= p->cen.y && p->cen.y <= bottom;
}

void Jig::mark_in_view() {
    for (int i = 0; i < pmax; ++i)
        if (in_view(i)) pg[size_t(i)].seen = 1;
}

bool Jig::show_next_piece(bool new_round) {
    if (new_round) {
        for (int i = 0; i < pmax; ++i) pg[size_t(i)].seen = 0;
        mark_in_view();
    }
    for (int i = 0; i < pmax; ++i) {
        const Piece* p = pg[size_t(i)].p.get();
        if (!p || pg[size_t(i)].seen) continue;
        // The piece appears at the window's top-left corner.
        ctx_.desk.view = Point{p->R.left, p->R.top};
        mark_in_view();
        return false;
    }
    return true;
}
