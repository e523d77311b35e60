/*
 * Each button id's picture is built on first request from the compiled pixel tables and cached for
 * later calls, and draw_see_through copies a picture onto a bitmap, clipped to its edges, skipping
 * pure white.
 */
#include "browser/view_buttons.h"

#include <map>
#include <memory>
#include <vector>

const BitMap& view_button(int id) {
    static std::map<int, std::unique_ptr<BitMap>> made;
    // operator[] inserts an empty slot for a new id, so unknown ids are cached too.
    auto& slot = made[id];
    if (!slot) {
        slot = std::make_unique<BitMap>(0, 1, 1, "view", __LINE__);
        // Kept when no table entry matches: one see-through white pixel.
        std::vector<uint32_t> px{0x00FFFFFFu};
        int w = 1, h = 1;
        for (const ViewButtonData& d : kViewButtons)
            if (d.id == id) {
                w = d.width;
                h = d.height;
                px.assign(d.pixels, d.pixels + size_t(w) * size_t(h));
            }
        slot->replace_pixels(w, h, std::move(px));
    }
    return *slot;
}

void draw_see_through(BitMap& dst, int x, int y, const BitMap& pic) {
    for (int r = 0; r < pic.height(); ++r) {
        const int dy = y + r;
        if (dy < 0 || dy >= dst.height()) continue;
        const uint32_t* s = pic.row(r);
        uint32_t* d = dst.row(dy);
        for (int c = 0; c < pic.width(); ++c) {
            const int dx = x + c;
            // Pure white is skipped, leaving dst's pixel.
            if (dx >= 0 && dx < dst.width() && s[c] != 0x00FFFFFFu) d[dx] = s[c];
        }
    }
}
