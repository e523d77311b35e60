// Drawing the skin and its pointer input: buttons, displays, the tip box and moving the window.
#include "skin/skin.h"
#include "base/i18n.h"

#include <algorithm>

namespace {
constexpr const char* kMod = "skin";
constexpr uint32_t kSeeThrough = 0x00FFFFFF;

// src over dst at (x, y); pure white pixels of src leave dst as it was.
void see_through_blt(BitMap& dst, int x, int y, const BitMap& src) {
    const int x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int x1 = std::min(src.width(), dst.width() - x), y1 = std::min(src.height(), dst.height() - y);
    for (int j = y0; j < y1; ++j) {
        const uint32_t* in = src.row(j);
        uint32_t* out = dst.row(y + j) + x;
        for (int i = x0; i < x1; ++i) {
            const uint32_t p = in[i] & 0x00FFFFFF;
            if (p != kSeeThrough) out[i] = p;
        }
    }
}

// The tips of the sample skin that the game ships (tools/gen_skin.cpp) are shown in the
// player's language; any other tip is the skin author's own text and is shown as written.
constexpr const char* kSampleTips[] = {
    tr_noop("終了"),         tr_noop("始めから\\nやり直し"), tr_noop("一覧から\\n選択"),
    tr_noop("ピースを\\n減らす"), tr_noop("ピースを\\n増やす"), tr_noop("画像を\\n小さく"),
    tr_noop("画像を\\n大きく"),
};

std::string_view shown_tip(const std::string& text) {
    for (const char* t : kSampleTips)
        if (text == t) return tr(t);
    return text;
}
}  // namespace

std::vector<std::string> skin_tip_lines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

void Skin::attach(SkinWindow* w, int screen_w, int screen_h) {
    win_ = w;
    if (!active_) return;
    // Screen-sized, and never smaller than the window it shows.
    const SkinElement& bg = el_[SKIN_WIN];
    surface_ = std::make_unique<BitMap>(0, std::max(screen_w, bg.w), std::max(screen_h, bg.h), kMod, __LINE__);
    surface_->pat_blt(0, 0, surface_->width(), surface_->height(), rgb(255, 255, 255), kMod, __LINE__);
    draw();
}

void Skin::detach() {
    tip_save_.reset();
    tip_image_.reset();
    tip_box_ = Rect{};
    surface_.reset();
    win_ = nullptr;
}

void Skin::draw() {
    if (!active_ || !surface_) return;
    const BitMap& bg = *el_[SKIN_WIN].bitmaps[0];
    surface_->bit_blt(0, 0, bg.width(), bg.height(), bg, 0, 0, SRCCOPY, kMod, __LINE__);
    for (int i = 3; i <= SKIN_SZ; ++i) {
        const SkinElement& e = el_[size_t(i)];
        if (e.enabled && e.count > 0) blt(i, e.current);
    }
    tip_over(tip_box_);
}

void Skin::blt(int i, int b) {
    const SkinElement& e = el_[size_t(i)];
    if (!surface_ || b < 0 || b >= kSkinMaxValues || !e.bitmaps[size_t(b)]) return;
    const BitMap& bg = *el_[SKIN_WIN].bitmaps[0];
    // The background under the element first, so the see-through parts show it and not the
    // element's previous state.
    surface_->bit_blt(e.x, e.y, e.w, e.h, bg, e.x, e.y, SRCCOPY, kMod, __LINE__);
    see_through_blt(*surface_, e.x, e.y, *e.bitmaps[size_t(b)]);
    // The tip box lies beside the pointer and so often over part of the button it belongs to:
    // it stays on top of the element's new picture.
    tip_over(e.rect());
}

void Skin::tip_over(const Rect& area) {
    if (!surface_ || !tip_save_ || !tip_image_) return;
    const Rect over = rect_and(area, tip_box_);
    if (over.empty()) return;
    const int sx = over.left - tip_box_.left, sy = over.top - tip_box_.top;
    // What lies under the box now is what the box gives back when it goes; then the box again.
    tip_save_->bit_blt(sx, sy, over.width(), over.height(), *surface_, over.left, over.top, SRCCOPY, kMod, __LINE__);
    surface_->bit_blt(over.left, over.top, over.width(), over.height(), *tip_image_, sx, sy, SRCCOPY, kMod, __LINE__);
}

void Skin::show(int i, int b) {
    blt(i, b);
    if (win_) win_->show_now(el_[size_t(i)].rect());
}

void Skin::set_state(int i, int state) {
    el_[size_t(i)].current = state;
    show(i, state);
}

int Skin::set_value(int display, int v) {
    const SkinElement& e = el_[size_t(display)];
    if (!active_ || !e.enabled) return v;
    for (int j = 0; j < e.count; ++j)
        if (e.values[size_t(j)] == v) {
            set_state(display, j);
            return v;
        }
    return e.values[size_t(e.current)];
}

void Skin::follow_settings() {
    if (!active_) return;
    for (int d : {int(SKIN_NUM), int(SKIN_SZ)}) {
        const SkinElement& e = el_[size_t(d)];
        const int v = d == SKIN_NUM ? s_.piece_num : s_.stretch_size;
        if (e.enabled && e.values[size_t(e.current)] != v) set_value(d, v);
    }
}

void Skin::step(int display, int direction) {
    SkinElement& e = el_[size_t(display)];
    if (!e.enabled) return;
    const int next = direction < 1 ? e.current - 1 : e.current + 1;
    // No wrap-around: the ends stay where they are.
    if (next < 0 || next >= e.count) return;
    set_state(display, next);
    (display == SKIN_NUM ? s_.piece_num : s_.stretch_size) = e.values[size_t(next)];
    if (win_) win_->settings_changed();
}

void Skin::press(int x, int y) {
    if (!active_) return;
    anchor_ = Point{x, y};
    for (int i = kSkinFirstButton; i <= kSkinLastButton; ++i) {
        const SkinElement& e = el_[size_t(i)];
        if (!e.enabled || !e.holds(x, y)) continue;
        set_state(i, SKIN_PRESSED);
        switch (i) {
        // The exit button acts at the press: the program is ending, there is nothing to release.
        case SKIN_EXIT:
            if (win_) win_->close_window();
            break;
        case SKIN_NUM_UP: step(SKIN_NUM, +1); break;
        case SKIN_NUM_DN: step(SKIN_NUM, -1); break;
        case SKIN_SZ_UP: step(SKIN_SZ, +1); break;
        case SKIN_SZ_DN: step(SKIN_SZ, -1); break;
        default: break;
        }
    }
}

void Skin::release(int x, int y, uint32_t held_ms) {
    if (!active_) return;
    for (int i = kSkinFirstButton; i <= kSkinLastButton; ++i) {
        const SkinElement& e = el_[size_t(i)];
        if (!e.enabled || !e.holds(x, y)) continue;
        set_state(i, SKIN_LIT);
        // A long press is no click: starting over and the picture list want a deliberate click.
        if (held_ms >= uint32_t(std::max(0, s_.click_time)) || !win_) continue;
        if (i == SKIN_START) win_->post_command(kSkinCommandRestart);
        if (i == SKIN_VIEW) win_->post_command(kSkinCommandBrowse);
    }
}

void Skin::hover(int x, int y) {
    if (!active_) return;
    int under = -1;
    for (int i = kSkinFirstButton; i <= kSkinLastButton && under < 0; ++i)
        if (el_[size_t(i)].enabled && el_[size_t(i)].holds(x, y)) under = i;
    if (under < 0) {
        if (hover_ >= 0) {
            tip_hide();
            for (int i = kSkinFirstButton; i <= kSkinLastButton; ++i)
                if (el_[size_t(i)].enabled) set_state(i, SKIN_NORMAL);
        }
    } else if (under != hover_) {
        tip_hide();
        for (int i = kSkinFirstButton; i <= kSkinLastButton; ++i) {
            // The button under the pointer lights up; one left pressed (released elsewhere)
            // lights up too rather than running past its three pictures.
            if (el_[size_t(i)].enabled) set_state(i, i == under ? SKIN_LIT : SKIN_NORMAL);
        }
        const std::string& text = el_[size_t(under)].text;
        if (!text.empty() && text != "none") tip_show(under, x, y);
    }
    hover_ = under;
}

void Skin::hover_check(int x, int y) {
    if (!active_) return;
    const SkinElement& bg = el_[SKIN_WIN];
    const SkinElement& g = el_[SKIN_GAME];
    const bool on_window = x >= bg.x && y >= bg.y && x <= bg.right && y <= bg.bottom;
    const int gl = g.x + bg.x, gt = g.y + bg.y, gr = g.right + bg.x, gb = g.bottom + bg.y;
    const bool on_board = x > gl && y > gt && x < gr && y < gb;
    if (on_window && !on_board) return;
    hover(kSkinNowhere, kSkinNowhere);
}

void Skin::drag(int x, int y) {
    if (!active_ || !win_) return;
    if (x == anchor_.x && y == anchor_.y) return;
    // The window follows the pointer, which so comes back to the anchor in client terms.
    win_->move_by(x - anchor_.x, y - anchor_.y);
}

void Skin::tip_show(int i, int x, int y) {
    if (!surface_ || !win_) return;
    const std::vector<std::string> lines = skin_tip_lines(shown_tip(el_[size_t(i)].text));
    int w = 0;
    for (const std::string& l : lines) w = std::max(w, win_->text_width(l));
    const int lead = win_->external_leading();
    const int line_h = win_->font_height() + lead;
    const int h = line_h * int(lines.size()) - lead;
    const Rect client = win_->client_rect();
    // Beside the pointer; by the right edge it moves left, by the bottom edge it goes above the
    // pointer so the whole box stays in the window.
    int left = client.right < x + w + 12 ? client.right - w - 12 : x + 10;
    int top = client.bottom < y + h + 12 ? y - 10 - (h + 2) : y + 10;
    left = std::max(left, client.left);
    top = std::max(top, client.top);

    tip_image_ = std::make_unique<BitMap>(0, w + 2, h + 2, kMod, __LINE__);
    tip_save_ = std::make_unique<BitMap>(0, w + 2, h + 2, kMod, __LINE__);
    BitMap& img = *tip_image_;
    img.pat_blt(0, 0, w + 2, h + 2, rgb(255, 255, 255), kMod, __LINE__);
    img.set_pen(rgb(0, 0, 0), kMod, __LINE__);
    img.frame_rect(0, 0, w + 1, h + 1, kMod, __LINE__);
    for (size_t k = 0; k < lines.size(); ++k)
        img.text_out(1, 1 + int(k) * line_h, lines[k].c_str(), int(lines[k].size()), rgb(0, 0, 0), kMod, __LINE__);
    tip_box_ = Rect{left, top, left + w + 2, top + h + 2};
    tip_save_->bit_blt(0, 0, w + 2, h + 2, *surface_, left, top, SRCCOPY, kMod, __LINE__);
    surface_->bit_blt(left, top, w + 2, h + 2, img, 0, 0, SRCCOPY, kMod, __LINE__);
    win_->show_now(tip_box_);
}

void Skin::tip_hide() {
    if (!tip_save_) return;
    if (surface_)
        surface_->bit_blt(tip_box_.left, tip_box_.top, tip_save_->width(), tip_save_->height(), *tip_save_, 0, 0,
                          SRCCOPY, kMod, __LINE__);
    tip_save_.reset();
    tip_image_.reset();
    const Rect box = tip_box_;
    tip_box_ = Rect{};
    if (win_) win_->show_now(box);
}
