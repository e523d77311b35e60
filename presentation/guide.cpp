// The guide picture: fitting, placement, the held piece's outline and the position map.
#include "presentation/guide.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "presentation/scene.h"
#include "base/trace.h"

namespace {
constexpr const char* kMod = "img";

int32_t round_half_away(double v) { return int32_t(std::lround(v)); }
}  // namespace

GuideFit guide_fit_size(int32_t pw, int32_t ph, int32_t rw, int32_t rh) {
    GuideFit f;
    if (pw <= 0 || ph <= 0) return f;
    f.scale = ph < pw ? double(rw) / double(pw) : double(rh) / double(ph);
    if (!(f.scale > 0.0)) {
        f.scale = 0.0;
        return f;
    }
    // Computed in double precision: a 300 x 600 picture fitted to 200 is 100 x 200, not 99.
    f.width = int32_t(double(pw) * f.scale);
    f.height = int32_t(double(ph) * f.scale);
    return f;
}

std::unique_ptr<Guide> guide_create(Scene& g, int32_t screen_w, int32_t screen_h) {
    auto gd = std::make_unique<Guide>();
    if (g.jig && g.jig->loaded_picture && g.jig->loaded_picture->has_picture()) {
        // The puzzle read the same file a moment ago and kept what it read for us.
        gd->picture = std::move(g.jig->loaded_picture);
    } else {
        gd->picture = std::make_unique<BitMap>(0, 1, 1, kMod, __LINE__);
        // The loader takes a string of its own; the path is the session's.
        std::string path = g.picture_path;
        if (!gd->picture->load(path, kMod, __LINE__) || !gd->picture->has_picture()) return nullptr;
    }
    gd->image = std::make_unique<BitMap>(0, std::max(screen_w, 1), std::max(screen_h, 1), kMod, __LINE__);
    gd->pw = gd->picture->width();
    gd->ph = gd->picture->height();
    guide_fit(*gd, kGuideSide, kGuideSide);
    return gd;
}

void guide_fit(Guide& gd, int32_t rw, int32_t rh) {
    if (!gd.image) return;
    gd.image->pat_blt(0, 0, gd.image->width(), gd.image->height(), kGuideFill, kMod, __LINE__);
    const GuideFit f = guide_fit_size(gd.pw, gd.ph, rw, rh);
    gd.scale = f.scale;
    gd.width = f.width;
    gd.height = f.height;
    if (gd.picture && f.width > 0 && f.height > 0)
        gd.image->stretch_blt(0, 0, f.width, f.height, *gd.picture, 0, 0, gd.pw, gd.ph, SRCCOPY, kMod, __LINE__);
}

void guide_resize(Guide& gd, int32_t cw, int32_t ch) {
    const int32_t r = gd.ph < gd.pw ? cw : ch;
    guide_fit(gd, r, r);
}

Size2 guide_client_size(const Guide& gd) {
    return Size2{std::max(gd.width - 1, 1), std::max(gd.height - 1, 1)};
}

Point guide_place(const Rect& board, int32_t frame_w, int32_t frame_h) {
    return Point{board.right - frame_w, board.bottom - frame_h};
}

bool guide_outline_shown(const Scene& g) {
    if (!g.jig || !g.piece_held() || g.jig->pmax <= 0) return false;
    return g.settings.guide == 1 || (g.settings.guide == 2 && g.keys.shift == 1);
}

std::vector<GuideLine> guide_outline_lines(const CellTable& pi, int32_t w_num, int32_t h_num, int32_t n,
                                           int32_t pno, double sx, double sy) {
    std::vector<GuideLine> out;
    if (w_num <= 0 || h_num <= 0 || int64_t(w_num) * h_num > kMaxCells) return out;
    n = std::clamp(n, 0, kLinePoints);
    for (int32_t r = 0; r < h_num; ++r) {
        for (int32_t c = 0; c < w_num; ++c) {
            const int32_t k = r * w_num + c;
            const Cell& cell = pi[size_t(k)];
            if (cell.pno != pno) continue;
            const std::array<Point, kLinePoints>* lines[4] = {&cell.left, &cell.top, &cell.right, &cell.bottom};
            const int across[4] = {pno_left(pi, w_num, h_num, c, r), pno_up(pi, w_num, h_num, c, r),
                                   pno_right(pi, w_num, h_num, c, r), pno_down(pi, w_num, h_num, c, r)};
            for (int side = 0; side < 4; ++side) {
                // A line between two cells of the group lies inside it: only the group's outer
                // edges make its outline.
                if (across[side] == pno && across[side] != -1) continue;
                GuideLine l;
                l.n = n;
                l.cell = k;
                l.side = side;
                for (int32_t i = 0; i < n; ++i) {
                    const Point p = (*lines[side])[size_t(i)];
                    l.pts[size_t(i)] = Point{round_half_away(p.x * sx), round_half_away(p.y * sy)};
                }
                out.push_back(l);
            }
        }
    }
    return out;
}

void guide_outline(const Scene& g, BitMap& target, int32_t tw, int32_t th) {
    if (!g.jig || !g.piece_held()) return;
    const Jig& j = *g.jig;
    if (j.pmax <= 0 || j.width <= 0 || j.height <= 0) return;
    const double sx = double(tw) / double(j.width), sy = double(th) / double(j.height);
    // The held piece is the top of the stacking order.
    const int32_t pno = j.pg[size_t(j.pmax - 1)].pno;
    const COLORREF old_pen = target.pen_colour();
    const int old_width = target.pen_width();
    target.set_pen(g.line_colour, 1, kMod, __LINE__);
    for (const GuideLine& l : guide_outline_lines(j.pi, j.w_num, j.h_num, g.lines.n, pno, sx, sy))
        target.poly_bezier(l.pts.data(), l.n, kMod, __LINE__);
    target.set_pen(old_pen, old_width, kMod, __LINE__);
}

GuideMapPlan guide_map_plan(const Scene& g, int32_t cw, int32_t ch) {
    GuideMapPlan plan;
    // The dots need 10 pixels of room on each axis: a smaller map has nothing to scale into.
    if (cw <= kMapDotSize || ch <= kMapDotSize) return plan;
    plan.drawn = true;
    // The desk area in view at the board's zoom.
    const Rect view = g.desk.to_desk(g.win ? g.win->client_rect() : g.desk.client);

    // The box around the view and every piece on the desk.
    Rect box = view;
    const Jig* j = g.jig.get();
    const int32_t count = j ? std::clamp(j->pmax, 0, kMaxPieces) : 0;
    auto on_desk = [&](int32_t i) { return j->pg[size_t(i)].p && !j->pg[size_t(i)].in_tray; };
    for (int32_t i = 0; i < count; ++i) {
        if (!on_desk(i)) continue;
        const Point c = j->pg[size_t(i)].p->cen;
        box.left = std::min(box.left, c.x);
        box.top = std::min(box.top, c.y);
        box.right = std::max(box.right, c.x);
        box.bottom = std::max(box.bottom, c.y);
    }
    float scale = std::max(float(box.width()) / float(cw - kMapDotSize), float(box.height()) / float(ch - kMapDotSize));
    // A box without extent (no board, no pieces) maps one to one.
    if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
    auto map = [&](Point p) {
        return Point{int32_t(float(p.x - box.left) / scale), int32_t(float(p.y - box.top) / scale)};
    };
    for (int32_t i = 0; i < count; ++i)
        if (on_desk(i)) plan.dots.push_back(map(j->pg[size_t(i)].p->cen));
    const Point tl = map(Point{view.left, view.top}), br = map(Point{view.right, view.bottom});
    plan.view = Rect{tl.x, tl.y, br.x, br.y};
    return plan;
}

bool guide_map(const Scene& g, BitMap& target) {
    const GuideMapPlan plan = guide_map_plan(g, target.width(), target.height());
    if (!plan.drawn) return false;
    target.pat_blt(0, 0, target.width(), target.height(), kMapGround, kMod, __LINE__);
    target.set_pen(kMapDot, 1, kMod, __LINE__);
    target.set_brush(kMapDot, kMod, __LINE__);
    for (const Point& p : plan.dots) target.ellipse(p.x, p.y, p.x + kMapDotSize, p.y + kMapDotSize, kMod, __LINE__);
    target.set_pen(kMapView, 1, kMod, __LINE__);
    target.frame_rect(plan.view.left, plan.view.top, plan.view.right, plan.view.bottom, kMod, __LINE__);
    return true;
}

void guide_paint(const Scene& g, const Guide& gd, BitMap& out) {
    if (g.keys.f1 == 1) {
        // The map fills the window as it is now, so a resized guide window still shows every
        // piece; a map too small to draw leaves the plain ground.
        if (!guide_map(g, out)) out.pat_blt(0, 0, out.width(), out.height(), kMapGround, kMod, __LINE__);
        return;
    }
    out.pat_blt(0, 0, out.width(), out.height(), kGuideFill, kMod, __LINE__);
    if (gd.image) out.bit_blt(0, 0, out.width(), out.height(), *gd.image, 0, 0, SRCCOPY, kMod, __LINE__);
    // The outline is scaled to the fitted picture, so it lies on the picture also after the
    // player has resized the window.
    if (guide_outline_shown(g)) guide_outline(g, out, gd.width, gd.height);
}
