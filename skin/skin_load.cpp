// Reading the skin description and its pictures.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/host.h"
#include "base/i18n.h"
#include "base/paths.h"
#include "settings/rc_text.h"
#include "settings/textfile.h"
#include "skin/skin.h"

namespace {
constexpr const char* kMod = "skin";
constexpr int kLineBytes = 520;  // the most bytes of a line that are kept

constexpr const char* kNames[kSkinElements] = {
    "win",    "game",   "guide",  "",      "fix_a", "fix_b", "fix_c", "",   "",   "exit", "start",
    "view",   "num_up", "num_dn", "sz_up", "sz_dn", "",      "",      "num", "sz", "",
};

enum class Kind { unused, background, rectangle, decoration, button, display };

Kind kind_of(int i) {
    switch (i) {
    case SKIN_WIN: return Kind::background;
    case SKIN_GAME:
    case SKIN_GUIDE: return Kind::rectangle;
    case SKIN_FIX_A:
    case SKIN_FIX_B:
    case SKIN_FIX_C: return Kind::decoration;
    case SKIN_NUM:
    case SKIN_SZ: return Kind::display;
    default: return i >= kSkinFirstButton && i <= kSkinLastButton ? Kind::button : Kind::unused;
    }
}

// The text word of a line, kept to kSkinTextMax bytes without splitting a character.
std::string text_word(RC_TEXT& rc) {
    std::string t = rc.get_word("");
    if (t.size() <= kSkinTextMax) return t;
    size_t n = kSkinTextMax;
    while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    return t.substr(0, n);
}

bool offered(int display, int v) {
    if (display == SKIN_NUM) return std::find(kPieceNums.begin(), kPieceNums.end(), v) != kPieceNums.end();
    return std::find(kStretchSizes.begin(), kStretchSizes.end(), v) != kStretchSizes.end();
}
}  // namespace

const char* skin_name(int index) { return index >= 0 && index < kSkinElements ? kNames[index] : ""; }

void Skin::clear() {
    for (SkinElement& e : el_) e = SkinElement{};
}

bool Skin::start(const std::string& file) {
    active_ = false;
    if (!s_.skin) return false;
    TextFile f;
    if (f.open(file)) load(f);
    clip_board();
    const SkinElement& win = el_[SKIN_WIN];
    const SkinElement& game = el_[SKIN_GAME];
    // Without its background the window would have no size and nothing to show, and without
    // the board's rectangle there would be nothing to play on: the normal frame is used then.
    active_ = win.enabled && win.w > 0 && win.h > 0 && game.enabled && game.w > 0 && game.h > 0;
    if (!active_) {
        std::string text = tr_format("スキンを使えないため、通常のウィンドウで表示します。\n（%s の win と game の行、win の画像を確かめてください）",
                                     file.c_str());
        host().message_box(nullptr, text, "pelto", MB_OK);
    }
    return active_;
}

void Skin::clip_board() {
    SkinElement& g = el_[SKIN_GAME];
    const SkinElement& win = el_[SKIN_WIN];
    if (!g.enabled || !win.enabled) return;
    // The board lies in the window's picture, whose top-left corner is the client area's. One
    // reaching past it would cover the whole frame (every button and the place for a right
    // click) and make a desk far larger than the window: it is cut back to the picture. The
    // board takes in its right and bottom edges (it is one pixel wider and taller than the
    // rectangle), so those edges stay on the picture's last column and row. A rectangle left
    // with nothing of the picture leaves no board.
    g.x = std::max(g.x, 0);
    g.y = std::max(g.y, 0);
    g.right = std::max(g.x, std::min(g.right, win.w - 1));
    g.bottom = std::max(g.y, std::min(g.bottom, win.h - 1));
    g.w = g.right - g.x;
    g.h = g.bottom - g.y;
}

void Skin::load(TextFile& f) {
    clear();
    RC_TEXT rc(kLineBytes, '#');
    std::string_view line;
    while (f.next_line(line)) {
        rc.set_line(line);
        const std::string word = rc.get_word("");
        if (word == "/end") break;
        for (int i = 0; i < kSkinElements; ++i) {
            if (kind_of(i) == Kind::unused || word != kNames[i]) continue;
            SkinElement& e = el_[size_t(i)];
            e = SkinElement{};
            if (!read_line(i, rc)) e = SkinElement{};
            break;
        }
    }
}

// A position or size beyond kSkinCoordMax is a broken line, told as a missing picture is.
bool Skin::within_reach(int i, std::initializer_list<int> numbers) const {
    for (int v : numbers)
        if (v < -kSkinCoordMax || v > kSkinCoordMax) {
            const char* what = kind_of(i) == Kind::rectangle
                                   ? tr_noop("%sの位置と大きさは -%d から %d までの数で指定してください。")
                                   : tr_noop("%sの位置は -%d から %d までの数で指定してください。");
            host().message_box(nullptr, tr_format(what, kNames[i], kSkinCoordMax, kSkinCoordMax), "pelto", MB_OK);
            return false;
        }
    return true;
}

bool Skin::read_line(int i, RC_TEXT& rc) {
    SkinElement& e = el_[size_t(i)];
    e.x = rc.get_int(0);
    e.y = rc.get_int(0);
    if (kind_of(i) == Kind::rectangle) {
        e.w = rc.get_int(0);
        e.h = rc.get_int(0);
        if (!within_reach(i, {e.x, e.y, e.w, e.h})) return false;
    } else if (!within_reach(i, {e.x, e.y})) {
        return false;
    }
    switch (kind_of(i)) {
    case Kind::background:
    case Kind::decoration:
        if (!load_bitmap(e, i, 0)) return false;
        e.count = 1;
        if (kind_of(i) == Kind::decoration) e.text = text_word(rc);
        break;
    case Kind::rectangle:
        e.right = e.x + e.w;
        e.bottom = e.y + e.h;
        break;
    case Kind::button:
        for (int s = 0; s < 3; ++s) {
            e.values[size_t(s)] = s;
            if (!load_bitmap(e, i, s)) return false;
        }
        e.count = 3;
        e.text = text_word(rc);
        break;
    case Kind::display:
        if (!read_display(e, i, rc)) return false;
        break;
    case Kind::unused: return false;
    }
    e.enabled = 1;
    return true;
}

SkinDisplayValues skin_display_values(RC_TEXT& rc, int n) {
    SkinDisplayValues out;
    // However many values the count promises, the reading ends with the line's own words.
    for (int j = 0; j < n; ++j) {
        if (rc.get_rest("").empty()) {
            // The line ended early: the next value is missing, which no menu offers.
            if (out.values.size() < size_t(kSkinMaxValues)) out.values.push_back(-1);
            break;
        }
        const int v = rc.get_int(-1);
        ++out.words;
        // Values beyond the tenth are read past, so the tip text still follows them.
        if (out.values.size() < size_t(kSkinMaxValues)) out.values.push_back(v);
    }
    return out;
}

bool Skin::read_display(SkinElement& e, int i, RC_TEXT& rc) {
    const SkinDisplayValues read = skin_display_values(rc, rc.get_int(0));
    int count = 0;
    for (const int v : read.values) {
        if (!offered(i, v)) {
            std::string text = std::string(kNames[i]) +
                               (i == SKIN_NUM ? tr("のピース数はメニューで選択可能な値を指定してください。")
                                              : tr("の拡大縮小サイズはメニューで選択可能な値を指定してください。"));
            host().message_box(nullptr, text, "pelto", MB_OK);
            return false;
        }
        e.values[size_t(count)] = v;
        if (!load_bitmap(e, i, count)) return false;
        ++count;
    }
    // A display without values has nothing to show.
    if (count == 0) return false;
    e.count = count;
    e.text = text_word(rc);
    int32_t& setting = i == SKIN_NUM ? s_.piece_num : s_.stretch_size;
    e.current = 0;
    for (int j = 0; j < count; ++j)
        if (e.values[size_t(j)] == setting) {
            e.current = j;
            break;
        }
    // With a display, the setting is always one of the values it shows.
    setting = e.values[size_t(e.current)];
    return true;
}

bool Skin::load_bitmap(SkinElement& e, int i, int s) {
    char file[96];
    std::snprintf(file, sizeof file, "skin\\%s_%d.bmp", kNames[i], e.values[size_t(s)]);
    std::string path = file;
    if (FILE* f = open_regular_file(path)) {
        std::fclose(f);
    } else {
        host().message_box(nullptr, tr_format("%sが見つかりません。", path.c_str()), "pelto", MB_OK);
        return false;
    }
    auto bm = std::make_unique<BitMap>(0, 1, 1, kMod, __LINE__);
    if (!bm->load(path, kMod, __LINE__)) {
        // A damaged picture is as good as a missing one: the element is not shown.
        host().message_box(nullptr, tr_format("%sを画像として読み込めませんでした。", file), "pelto", MB_OK);
        return false;
    }
    // A picture larger than any window is of no use (the background's would also make the
    // surface that large).
    if (bm->width() > kSkinCoordMax || bm->height() > kSkinCoordMax) {
        host().message_box(nullptr,
                           tr_format("%sは大きすぎます（幅と高さは %d 画素までにしてください）。", file, kSkinCoordMax),
                           "pelto", MB_OK);
        return false;
    }
    if (s == 0) {
        e.w = bm->width();
        e.h = bm->height();
        e.right = e.x + e.w;
        e.bottom = e.y + e.h;
    }
    e.bitmaps[size_t(s)] = std::move(bm);
    return true;
}

bool Skin::frame_rect(Rect& r) const {
    if (!active_) return false;
    const SkinElement& win = el_[SKIN_WIN];
    // The window keeps the background's size; a stored place so far out that the far edge
    // would pass the largest int is moved back until it fits.
    const int w = win.right - win.x, h = win.bottom - win.y;
    const int left = std::min(s_.win_left, std::numeric_limits<int32_t>::max() - w);
    const int top = std::min(s_.win_top, std::numeric_limits<int32_t>::max() - h);
    r = Rect{left, top, left + w, top + h};
    return true;
}

Rect Skin::board_rect() const {
    const SkinElement& g = el_[SKIN_GAME];
    return Rect{g.x, g.y, g.right + 1, g.bottom + 1};
}
