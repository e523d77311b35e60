// DDBase: image slots with pure white keyed out, a back buffer in window coordinates with a clip
// region, and showing it on the window.
#include "graphics/ddbase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/colour_runs.h"
#include "graphics/glapi.h"
#include "graphics/scale.h"

namespace {

constexpr const char* kMod = "ddbase";
constexpr uint32_t kRgb = 0xFFFFFFu;
constexpr uint32_t kKey = 0xFFFFFFu;  // pure white: not drawn

[[noreturn]] void fail_no(int line, const char* what, int no) {
    char msg[160];
    std::snprintf(msg, sizeof msg, "%s no=%d", what, no);
    glapi_error(kMod, line, msg, 0);
}

// A destination rectangle and the source position that its top-left reads, in 64 bits so that
// no arithmetic on far-off rectangles can overflow.
struct Blit {
    int64_t l = 0, t = 0, r = 0, b = 0, sx = 0, sy = 0;
    bool empty() const { return l >= r || t >= b; }
};

Blit make_blit(const Rect* d, const Rect& screen, int sx, int sy) {
    const Rect r = d ? *d : screen;
    return Blit{r.left, r.top, r.right, r.bottom, sx, sy};
}

// The part of the destination that lies on the screen: a destination starting left of or above
// the screen reads its source further in.
void clip_to_screen(Blit& c, const Rect& screen) {
    if (c.l < 0) {
        c.sx -= c.l;
        c.l = 0;
    }
    if (c.t < 0) {
        c.sy -= c.t;
        c.t = 0;
    }
    c.r = std::min<int64_t>(c.r, screen.right);
    c.b = std::min<int64_t>(c.b, screen.bottom);
}

// The part that the source of w x h reaches. False when nothing is left.
bool clip_to_source(Blit& c, int64_t w, int64_t h) {
    if (c.sx < 0) {
        c.l -= c.sx;
        c.sx = 0;
    }
    if (c.sy < 0) {
        c.t -= c.sy;
        c.sy = 0;
    }
    if (c.empty()) return false;
    if (c.sx + (c.r - c.l) > w) c.r = c.l + (w - c.sx);
    if (c.sy + (c.b - c.t) > h) c.b = c.t + (h - c.sy);
    return !c.empty();
}

// The part inside rectangle k, the source position moving along.
bool clip_to(Blit& c, const Rect& k) {
    if (c.l < k.left) {
        c.sx += k.left - c.l;
        c.l = k.left;
    }
    if (c.t < k.top) {
        c.sy += k.top - c.t;
        c.t = k.top;
    }
    c.r = std::min<int64_t>(c.r, k.right);
    c.b = std::min<int64_t>(c.b, k.bottom);
    return !c.empty();
}

void fill_rows(BitMap& bm, int64_t l, int64_t t, int64_t r, int64_t b, uint32_t colour) {
    if (l >= r || t >= b) return;
    for (int64_t y = t; y < b; ++y) std::fill(bm.row(int(y)) + l, bm.row(int(y)) + r, colour);
}

// The slot image of a frame of fw x fh whose part at `at` is pic (the rest see-through): the
// opaque spans of each row and their colour words.
std::shared_ptr<const DDImage> prepare(const BitMap& pic, Point at, int fw, int fh) {
    auto img = std::make_shared<DDImage>();
    img->w = std::max(fw, 0);
    img->h = std::max(fh, 0);
    img->row_runs.assign(size_t(img->h) + 1, 0);
    // The part cut to the frame.
    const int x0 = std::max(0, -at.x), x1 = std::min(pic.width(), fw - at.x);
    const int y0 = std::max(0, -at.y), y1 = std::min(pic.height(), fh - at.y);
    // The runs are found in one scan; then the pixels are copied run by run into a list made
    // once at its size.
    size_t npixels = 0;
    for (int fy = 0; fy < img->h; ++fy) {
        const int y = fy - at.y;
        if (y >= y0 && y < y1) {
            const uint32_t* row = pic.row(y);
            const uint32_t* const end = row + x1;
            for (const uint32_t* p = row + x0; p < end;) {
                p = find_colour<false>(p, end, kKey);
                if (p == end) break;
                const int s = int(p - row);
                p = find_colour<true>(p, end, kKey);
                const int x = int(p - row);
                img->runs.push_back(DDImage::Run{s + at.x, x + at.x, uint32_t(npixels)});
                npixels += size_t(x - s);
            }
        }
        img->row_runs[size_t(fy) + 1] = uint32_t(img->runs.size());
    }
    img->runs.shrink_to_fit();
    img->pixels.resize(npixels);
    for (int fy = 0; fy < img->h; ++fy)
        for (uint32_t i = img->row_runs[size_t(fy)]; i < img->row_runs[size_t(fy) + 1]; ++i) {
            const DDImage::Run& r = img->runs[i];
            const uint32_t* from = pic.row(fy - at.y) + (r.x0 - at.x);
            uint32_t* to = img->pixels.data() + r.at;
            for (int k = 0; k < r.x1 - r.x0; ++k) to[k] = from[k] & kRgb;
        }
    return img;
}

// The slot picture at num/den: the picture laid out again on see-through white after `phase`
// columns and rows of it, scaled with see-through white kept apart (graphics/scale.h), and
// prepared as a slot picture of its own.
std::shared_ptr<const DDImage> zoom_image(const DDImage& img, int num, int den, Point phase) {
    BitMap whole(0, img.w + phase.x, img.h + phase.y, kMod, __LINE__);
    for (int y = 0; y < whole.height(); ++y) std::fill(whole.row(y), whole.row(y) + whole.width(), kKey);
    for (int y = 0; y < img.h; ++y) {
        uint32_t* row = whole.row(y + phase.y) + phase.x;
        for (uint32_t i = img.row_runs[size_t(y)]; i < img.row_runs[size_t(y) + 1]; ++i) {
            const DDImage::Run& r = img.runs[i];
            std::copy_n(img.pixels.data() + r.at, r.x1 - r.x0, row + r.x0);
        }
    }
    BitMap scaled(0, 1, 1, kMod, __LINE__);
    scale_picture(whole, num, den, true, scaled);
    return prepare(scaled, Point{0, 0}, scaled.width(), scaled.height());
}

}  // namespace

uint32_t DDImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return ~uint32_t(0);
    for (uint32_t i = row_runs[size_t(y)]; i < row_runs[size_t(y) + 1]; ++i) {
        const Run& r = runs[i];
        if (x >= r.x0 && x < r.x1) return pixels[r.at + uint32_t(x - r.x0)];
    }
    return kKey;
}

DDBase::DDBase(int capacity)
    : capacity_(std::max(capacity, 0)), slots_(size_t(capacity_)), zoomed_(size_t(capacity_)) {}

DDBase::~DDBase() = default;

void DDBase::init(int screen_w, int screen_h) {
    screen_ = Rect{0, 0, std::max(screen_w, 0), std::max(screen_h, 0)};
    back_ = std::make_unique<BitMap>(0, screen_.right, screen_.bottom, kMod, __LINE__);
    clip_ = screen_;
    for (auto& s : slots_) s.reset();
    for (auto& z : zoomed_) z = Zoomed{};
    shared_ = 0;
}

void DDBase::release() {
    for (auto& s : slots_) s.reset();
    for (auto& z : zoomed_) z = Zoomed{};
    back_.reset();
    clip_ = Rect{};
}

void DDBase::set_img(int no, const BitMap* bm) {
    if (no < 0 || no >= capacity_) fail_no(__LINE__, "set_img noが不正", no);
    if (!bm) fail_no(__LINE__, "set_img ビットマップポインタが不正(NULL)", no);
    // The old image goes first, so the slot never holds two pictures at once.
    slots_[size_t(no)].reset();
    zoomed_[size_t(no)] = Zoomed{};
    slots_[size_t(no)] = prepare(*bm, Point{0, 0}, bm->width(), bm->height());
}

void DDBase::take_img(int no, std::unique_ptr<BitMap>&& bm) {
    set_img(no, bm.get());
    bm.reset();
}

void DDBase::take_img(int no, std::unique_ptr<BitMap>&& bm, Point at, int w, int h) {
    if (no < 0 || no >= capacity_) fail_no(__LINE__, "set_img noが不正", no);
    if (!bm) fail_no(__LINE__, "set_img ビットマップポインタが不正(NULL)", no);
    slots_[size_t(no)].reset();
    zoomed_[size_t(no)] = Zoomed{};
    slots_[size_t(no)] = prepare(*bm, at, w, h);
    bm.reset();
}

void DDBase::free_img(int no) {
    if (no < 0 || no >= capacity_) fail_no(__LINE__, "free_img noが不正", no);
    slots_[size_t(no)].reset();
    zoomed_[size_t(no)] = Zoomed{};
}

void DDBase::evict(int no) {
    if (no < 0 || no >= capacity_) fail_no(__LINE__, "evict noが不正", no);
    const DDImage* img = slots_[size_t(no)].get();
    if (!img || img->shape_only) return;
    auto shape = std::make_shared<DDImage>();
    shape->w = img->w;
    shape->h = img->h;
    shape->row_runs = img->row_runs;
    shape->runs = img->runs;
    shape->shape_only = true;
    slots_[size_t(no)] = std::move(shape);
    zoomed_[size_t(no)] = Zoomed{};
}

void DDBase::back_clear(const Rect* d, const BitMap* bm, int sx, int sy) {
    if (!bm) glapi_error(kMod, __LINE__, "back_clear ビットマップポインタが不正(NULL)", 0);
    if (!back_) glapi_error(kMod, __LINE__, "back_clear GetDC", 0);
    Blit c = make_blit(d, screen_, sx, sy);
    clip_to_screen(c, screen_);
    if (c.empty()) {
        clip_ = Rect{0, 0, 0, 0};
        return;
    }
    // Later draws stay inside the restored area.
    clip_ = Rect{int32_t(c.l), int32_t(c.t), int32_t(c.r), int32_t(c.b)};
    Blit s = c;
    if (!clip_to_source(s, bm->width(), bm->height())) {
        fill_rows(*back_, c.l, c.t, c.r, c.b, fill_);
        return;
    }
    // Where the bitmap does not reach (a background smaller than the window), the fill colour.
    fill_rows(*back_, c.l, c.t, c.r, s.t, fill_);
    fill_rows(*back_, c.l, s.b, c.r, c.b, fill_);
    fill_rows(*back_, c.l, s.t, s.l, s.b, fill_);
    fill_rows(*back_, s.r, s.t, c.r, s.b, fill_);
    const size_t n = size_t(s.r - s.l) * 4;
    for (int64_t y = 0; y < s.b - s.t; ++y)
        std::memcpy(back_->row(int(s.t + y)) + s.l, bm->row(int(s.sy + y)) + s.sx, n);
}

void DDBase::draw(const Rect* d, int no, int sx, int sy, Point phase) {
    if (no < 0 || no >= capacity_) fail_no(__LINE__, "draw noが不正", no);
    const DDImage* img = num_ == den_ ? image(no) : zoomed(no, phase);
    if (!img || !back_) return;
    Blit c = make_blit(d, screen_, sx, sy);
    clip_to_screen(c, screen_);
    if (!clip_to_source(c, img->w, img->h) || !clip_to(c, clip_)) return;
    const int64_t x0 = c.sx, x1 = c.sx + (c.r - c.l);  // source columns drawn
    const int64_t shift = c.l - c.sx;                   // destination x of source column 0
    for (int64_t j = 0; j < c.b - c.t; ++j) {
        const int sy_row = int(c.sy + j);
        uint32_t* dst = back_->row(int(c.t + j));
        const DDImage::Run* run = img->runs.data() + img->row_runs[size_t(sy_row)];
        const DDImage::Run* end = img->runs.data() + img->row_runs[size_t(sy_row) + 1];
        for (; run != end; ++run) {
            const int64_t a = std::max<int64_t>(run->x0, x0), b = std::min<int64_t>(run->x1, x1);
            if (a < b) std::memcpy(dst + (a + shift), img->pixels.data() + run->at + (a - run->x0), size_t(b - a) * 4);
        }
    }
}

void DDBase::set_zoom(int num, int den) {
    if (num < 1 || den < 1) num = den = 1;
    if (int64_t(num) * den_ == int64_t(den) * num_) return;
    num_ = num, den_ = den;
    for (auto& z : zoomed_) z = Zoomed{};
}

const DDImage* DDBase::zoomed(int no, Point phase) {
    if (!image(no)) return nullptr;
    if (num_ == den_) return slots_[size_t(no)].get();
    phase = Point{std::clamp(phase.x, 0, den_ - 1), std::clamp(phase.y, 0, den_ - 1)};
    Zoomed& z = zoomed_[size_t(no)];
    if (!z.image || z.phase.x != phase.x || z.phase.y != phase.y)
        z = Zoomed{zoom_image(*slots_[size_t(no)], num_, den_, phase), phase};
    return z.image.get();
}

void DDBase::flip(DDWindow& w, const Rect* k) {
    Rect r = k ? *k : w.dd_client_rect();
    if (r.right <= r.left || r.bottom <= r.top) return;
    // A rectangle larger than the screen shows the screen-sized part at its top-left.
    if (int64_t(r.right) - r.left > screen_.right) r.right = r.left + screen_.right;
    if (int64_t(r.bottom) - r.top > screen_.bottom) r.bottom = r.top + screen_.bottom;
    if (r.right <= r.left || r.bottom <= r.top) return;
    w.dd_show(r);
}

COLORREF DDBase::get_pixel(int no, int x, int y) const {
    if (no == -1) {
        if (!back_) glapi_error(kMod, __LINE__, "DDbase get pixel error (GetDC)", 0);
        return back_->get_pixel(x, y);
    }
    if (no < 0 || no >= capacity_) glapi_error(kMod, __LINE__, "DDbase get pixel error (GetDC)", 0);
    const DDImage* img = image(no);
    if (!img) return CLR_INVALID;
    const uint32_t p = img->at(x, y);
    return p == ~uint32_t(0) ? CLR_INVALID : pixel_to_colorref(p);
}

void DDBase::share(const DDBase& other) {
    shared_ = std::min(other.shared_, capacity_);
    for (int i = 0; i < shared_ && i < other.capacity_; ++i) {
        slots_[size_t(i)] = other.slots_[size_t(i)];
        zoomed_[size_t(i)] = Zoomed{};
    }
}

void DDBase::unshare() {
    for (int i = 0; i < shared_; ++i) slots_[size_t(i)].reset(), zoomed_[size_t(i)] = Zoomed{};
}

const DDImage* DDBase::image(int no) const {
    const DDImage* img = shape(no);
    return img && !img->shape_only ? img : nullptr;
}

const DDImage* DDBase::shape(int no) const {
    if (no < 0 || no >= capacity_) return nullptr;
    return slots_[size_t(no)].get();
}

int DDBase::width(int no) const {
    const DDImage* i = image(no);
    return i ? i->w : 0;
}

int DDBase::height(int no) const {
    const DDImage* i = image(no);
    return i ? i->h : 0;
}
