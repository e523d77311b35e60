#include "browser/view.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/i18n.h"
#include "browser/thumbnail.h"
#include "browser/view_buttons.h"
#include "graphics/glapi.h"
#include "base/messages.h"
#include "presentation/title.h"

namespace {
constexpr const char* kMod = "view";
constexpr COLORREF kBlue = rgb(0, 0, 255), kRed = rgb(255, 0, 0);
constexpr int kRowHeight = 80;      // the thumbnail row: y < 80
constexpr int kArrowPressY = 81;    // a press scrolls from here down
constexpr int kSlots = 5;
constexpr Point kLeftArrow{174, 83}, kRightArrow{204, 83}, kIndicator{350, 83};
constexpr int kIndicatorW = 40, kIndicatorH = 15;
// The colours of the words 読込中 and 終了 (their pictures' ink), for the words written as text.
constexpr uint32_t kLoadingInk = 0xB02020, kDoneInk = 0x206030;
constexpr int kIntroEnd = 6;        // the indicator's last state; its timer stops there
constexpr int kDoneTicks = 5;       // 終了 shows while the counter is below this
constexpr Point kHint{4, 32};       // the empty folder's hint, in the thumbnail row
constexpr COLORREF kHintColour = rgb(0, 0, 0);
}  // namespace

View::View(ViewWindow& win, std::string folder, std::string mode, PictureLoad load)
    : win_(win), folder_(std::move(folder)), mode_(std::move(mode)),
      real_folder_(picture_folder(folder_)), image_(0, kViewWidth, kViewHeight, kMod, __LINE__),
      loader_(std::move(load)) {}

View::~View() { loader_.close(); }

void View::create() {
    image_.pat_blt(0, 0, kViewWidth, kViewHeight, kViewGround, kMod, __LINE__);
    intro_ = 0;
    loader_.start(folder_);
    win_.set_timer(IDT_VIEW_LOAD, IDT_VIEW_LOAD_MS);
    win_.set_timer(IDT_VIEW_INTRO, IDT_VIEW_INTRO_MS);
}

void View::close() {
    win_.kill_timer(IDT_VIEW_LOAD);
    win_.kill_timer(IDT_VIEW_INTRO);
    win_.kill_timer(IDT_VIEW_SCROLL);
    set_hover(0);
    loader_.close();
}

void View::timer(int id) {
    if (id == int(IDT_VIEW_LOAD)) load_tick();
    else if (id == int(IDT_VIEW_INTRO)) intro_tick();
    else if (id == int(IDT_VIEW_SCROLL)) scroll_tick();
}

// Every thumbnail that is ready comes in on the same tick: the strip keeps up with the loader.
void View::load_tick() {
    const int first_new = last_index() + 1;
    bool got_any = false;
    for (;;) {
        auto thumb = std::make_unique<BitMap>(0, kThumbSize, kThumbSize, kMod, __LINE__);
        std::string path;
        const Loader::Poll got = loader_.poll(*thumb, path);
        if (got == Loader::Poll::finished && thumbs_.empty()) {
            draw_empty_hint();
            win_.invalidate();
        }
        if (got != Loader::Poll::thumbnail) break;
        thumbs_.push_back(std::move(thumb));
        paths_.push_back(std::move(path));
        got_any = true;
    }
    if (!got_any) return;
    initial_row(first_new);
    win_.invalidate();
}

void View::draw_thumb(int slot, int index, COLORREF frame) {
    const int x = slot * kThumbSize;
    image_.bit_blt(x, 0, kThumbSize, kThumbSize, *thumbs_[size_t(index)], 0, 0, SRCCOPY, kMod, __LINE__);
    image_.set_pen(frame, kMod, __LINE__);
    image_.frame_rect(x, 0, x + kThumbSize, kRowHeight - 1, kMod, __LINE__);
}

void View::draw_arrows() {
    draw_see_through(image_, kLeftArrow.x, kLeftArrow.y, view_button(VIEW_LEFT));
    draw_see_through(image_, kRightArrow.x, kRightArrow.y, view_button(VIEW_RIGHT));
}

void View::draw_row() {
    for (int i = first_; i <= std::min(first_ + kSlots - 1, last_index()); ++i) draw_thumb(i - first_, i, kBlue);
    draw_arrows();
}

// While the strip is short, every new thumbnail shows at once; a longer strip keeps the part
// the player has scrolled to. first_new is the index of the first thumbnail that came in.
void View::initial_row(int first_new) {
    if (first_new > kSlots) return;
    first_ = 0;
    for (int i = 0; i <= std::min(last_index(), kSlots - 1); ++i) draw_thumb(i, i, kBlue);
    draw_arrows();
    refresh_hover();
}

void View::scroll(int dir) {
    if (dir < 0 && first_ > 0) {
        --first_;
        draw_row();
    } else if (dir > 0 && last_index() >= first_ + kSlots) {
        ++first_;
        draw_row();
    }
}

void View::redraw_after_delete() {
    image_.pat_blt(0, 0, kViewWidth, kViewHeight, kViewGround, kMod, __LINE__);
    draw_row();
    if (thumbs_.empty() && loader_.finished()) draw_empty_hint();
}

std::string View::empty_hint() const {
    return tr_format("画像がありません。%s フォルダに写真を入れてください。", readable_name(real_folder_).c_str());
}

void View::draw_empty_hint() {
    const std::string hint = empty_hint();
    image_.text_out(kHint.x, kHint.y, hint.data(), int(hint.size()), kHintColour, kMod, __LINE__);
}

std::string View::hover_name() const {
    if (hover_ < 1 || hover_ > kSlots) return {};
    const int index = first_ + hover_ - 1;
    if (index > last_index()) return {};
    const std::string& path = paths_[size_t(index)];
    const size_t slash = path.rfind('/');
    return readable_name(slash == std::string::npos ? path : path.substr(slash + 1));
}

void View::paint_hover(int code, bool on) {
    if (code >= 1 && code <= kSlots) {
        const int x = (code - 1) * kThumbSize;
        image_.set_pen(on ? kRed : kBlue, kMod, __LINE__);
        image_.frame_rect(x, 0, x + kThumbSize, kRowHeight - 1, kMod, __LINE__);
    } else if (code == kHoverLeft) {
        draw_see_through(image_, kLeftArrow.x, kLeftArrow.y, view_button(on ? VIEW_LEFT_ON : VIEW_LEFT));
    } else if (code == kHoverRight) {
        draw_see_through(image_, kRightArrow.x, kRightArrow.y, view_button(on ? VIEW_RIGHT_ON : VIEW_RIGHT));
    }
}

void View::set_hover(int h) {
    if (hover_ > 0 && h == hover_) return;
    const bool changed = hover_ != h;
    if (hover_ > 0) paint_hover(hover_, false);
    hover_ = h;
    if (h > 0) paint_hover(h, true);
    if (changed) win_.invalidate();
}

void View::refresh_hover() {
    const int h = hover_;
    hover_ = 0;
    if (h > 0) {
        hover_ = h;
        paint_hover(h, true);
    }
    win_.invalidate();
}

void View::mouse_move(Point p) {
    int code = 0;
    if (p.x < 0 || p.x >= kViewWidth || p.y < 0) {
        code = 0;
    } else if (p.y >= kRowHeight) {
        code = p.x >= kViewWidth / 2 ? kHoverRight : kHoverLeft;
    } else {
        const int slot = p.x / kThumbSize;
        code = first_ + slot <= last_index() ? slot + 1 : 0;
    }
    set_hover(code);
}

void View::mouse_out() { set_hover(0); }

void View::button_down(Point p) {
    if (p.y >= kArrowPressY) {
        const int dir = p.x >= kViewWidth / 2 ? 1 : -1;
        scroll(dir);
        refresh_hover();
        scroll_dir_ = dir;
    }
    // Held on an arrow, the strip goes on scrolling.
    win_.set_timer(IDT_VIEW_SCROLL, IDT_VIEW_SCROLL_MS);
}

void View::scroll_tick() {
    if (scroll_dir_ == 0) return;
    scroll(scroll_dir_);
    refresh_hover();
}

void View::button_up(Point p) {
    win_.kill_timer(IDT_VIEW_SCROLL);
    scroll_dir_ = 0;
    // The window keeps the pointer from press to release, so a release outside it (y < 0)
    // picks nothing.
    if (p.y < 0 || p.y >= kRowHeight || p.x <= 0 || p.x >= kViewWidth) return;
    const int index = first_ + p.x / kThumbSize;
    if (index > last_index()) return;
    chosen_ = paths_[size_t(index)];
    if (!win_.post_view_end()) glapi_error(kMod, __LINE__, "PostMessage IDM_VIEW_END", 0);
    set_hover(0);
}

void View::right_button_up(Point p) {
    if (p.y < 0 || p.y >= kRowHeight || p.x < 0 || p.x >= kViewWidth) return;
    target_ = first_ + p.x / kThumbSize;
    if (target_ <= last_index()) win_.delete_menu(p);
}

void View::command(int id) {
    if (id != IDM_VIEW_DELETE) return;
    set_hover(0);
    if (target_ < 0 || target_ > last_index()) return;
    // No question and no message: a file that cannot be deleted leaves the strip all the same.
    // The path is the file's own name, so it is deleted as it is: the path resolver would read a
    // backslash in the name as a separator, or match another file's letter case.
    (void)::unlink(paths_[size_t(target_)].c_str());
    thumbs_.erase(thumbs_.begin() + target_);
    paths_.erase(paths_.begin() + target_);
    redraw_after_delete();
    if (target_ <= last_index()) refresh_hover();
    win_.invalidate();
}

void View::intro_tick() {
    if (intro_ >= kIntroEnd) {
        win_.kill_timer(IDT_VIEW_INTRO);
        return;
    }
    // The words are pictures in Japanese; another language writes them, up to the strip's edge.
    const bool pictures = current_language() == "ja";
    const int width = pictures ? kIndicatorW : kViewWidth - kIndicator.x;
    image_.pat_blt(kIndicator.x, kIndicator.y, width, kIndicatorH, kViewGround, kMod, __LINE__);
    auto word = [&](int picture, const char* text, uint32_t ink) {
        if (pictures) draw_see_through(image_, kIndicator.x, kIndicator.y, view_button(picture));
        else image_.text_out(kIndicator.x, kIndicator.y, text, int(std::strlen(text)), pixel_to_colorref(ink), kMod, __LINE__);
    };
    if (!loader_.finished()) {
        // 読込中 blinks: shown every other tick.
        if (intro_ != 0) {
            intro_ = 0;
        } else {
            word(VIEW_LOADING, tr("読込中"), kLoadingInk);
            intro_ = 1;
        }
    } else {
        if (intro_ < kDoneTicks) word(VIEW_DONE, tr("読込終了"), kDoneInk);
        ++intro_;
    }
    refresh_hover();
}
