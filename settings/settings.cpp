#include "settings/settings.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

#include <sys/stat.h>

#include "settings/rc_text.h"
#include "settings/textfile.h"
#include "settings/utf8.h"
#include "base/paths.h"

std::array<std::array<Settings::Pt, Settings::kPoints>, Settings::kLines> Settings::default_lines() {
    static constexpr int32_t pts[kLines][10][2] = {
        {{0, 0}, {24, -12}, {108, -24}, {74, 24}, {49, 78}, {168, 78}, {143, 24}, {108, -24}, {191, -12}, {216, 0}},
        {{0, 0}, {24, -12}, {119, -23}, {79, 24}, {64, 78}, {172, 80}, {150, 24}, {120, -23}, {191, -12}, {216, 0}},
        {{0, 0}, {35, 0}, {132, -26}, {92, 23}, {79, 77}, {168, 78}, {143, 18}, {129, -25}, {191, 3}, {216, 0}},
        {{0, 0}, {24, -12}, {112, -4}, {81, 24}, {54, 86}, {158, 82}, {133, 25}, {108, -14}, {190, -3}, {216, 0}},
    };
    std::array<std::array<Pt, kPoints>, kLines> lines{};  // points 10 to 18 stay (0,0)
    for (int n = 0; n < kLines; ++n)
        for (int j = 0; j < 10; ++j) lines[n][j] = {pts[n][j][0], pts[n][j][1]};
    return lines;
}

std::array<std::string, Settings::kWebs> Settings::default_webs() {
    std::array<std::string, kWebs> webs;
    webs[0] = "お読みください.txt";
    webs[1] = "https://ja.wikipedia.org/wiki/ジグソーパズル";
    // Freely licensed pictures to make puzzles from.
    webs[2] = "https://commons.wikimedia.org/";
    for (int n = 3; n < kWebs; ++n) webs[n] = "none";
    return webs;
}

namespace {


struct IntKey {
    const char* key;
    int32_t Settings::*field;
};
// Plain integers, taken as they are.
constexpr IntKey kIntKeys[] = {
    {"win_left", &Settings::win_left},     {"win_top", &Settings::win_top},
    {"win_width", &Settings::win_width},   {"win_height", &Settings::win_height},
    {"desk_w", &Settings::desk_w},         {"desk_h", &Settings::desk_h},
    {"click_time", &Settings::click_time}, {"click_dxdy", &Settings::click_dxdy},
};
// Booleans whose missing or invalid word keeps the current value.
constexpr IntKey kBoolKeys[] = {
    {"hanten", &Settings::hanten}, {"image", &Settings::image}, {"dtsave", &Settings::dtsave},
    {"sound", &Settings::sound},   {"skin", &Settings::skin},   {"trace", &Settings::trace},
};

// The cut lines are built from cubic segments that share their end points, so a line has
// 3m + 1 points; 19 is the room there is.
bool usable_line_num(int32_t n) { return n >= 4 && n <= Settings::kPoints && (n - 1) % 3 == 0; }

// Matches w against "{n,n,...}" with count numbers from the left and stores the numbers read
// before the first part that does not fit; returns how many were read. A number is an optional
// sign and decimal digits; one outside 32 bits does not fit. The closing brace is not needed.
int scan_braced(std::string_view w, int32_t* out, int count) {
    if (w.empty() || w[0] != '{') return 0;
    size_t i = 1;
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            if (i >= w.size() || w[i] != ',') return k;
            ++i;
        }
        bool neg = false;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) {
            neg = w[i] == '-';
            ++i;
        }
        const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + (neg ? 1 : 0);
        size_t first = i;
        int64_t v = 0;
        for (; i < w.size() && w[i] >= '0' && w[i] <= '9'; ++i) {
            v = v * 10 + (w[i] - '0');
            if (v > limit) return k;
        }
        if (i == first) return k;
        out[k] = static_cast<int32_t>(neg ? -v : v);
    }
    return count;
}

// A text as its field holds it: cut to the field's room, never inside a character.
std::string field_text(std::string_view t, size_t room) { return std::string(utf8_cut(t, room)); }

// The most bytes of one settings line: room for the longest path after its key and words.
constexpr size_t kLineRoom = Settings::kTextMax + 256;

bool path_exists(const std::string& name) {
    struct stat st{};
    const std::string p = resolve_path(name);
    return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

// A path field: the rest of the line after `words` words past the key. A path is bytes: a line
// that is no UTF-8 was read as Shift-JIS (a file of the older system), but when its own bytes
// (raw) name a file or folder that the Shift-JIS reading does not, they are the path.
std::string path_field(RC_TEXT& rc, std::string_view raw, int words, const std::string& def) {
    std::string text = field_text(rc.get_rest(def), Settings::kTextMax);
    if (raw.empty() || path_exists(text)) return text;
    RC_TEXT own(int32_t(kLineRoom), '#');
    own.set_line(raw);
    for (int i = 0; i <= words; ++i) own.get_word("");
    std::string bytes = field_text(own.get_rest(""), Settings::kTextMax);
    return !bytes.empty() && path_exists(bytes) ? bytes : text;
}

// The points of one cut line: the line number, then line_num words "{x,y}". A coordinate
// beyond kShapeMax does not fit, as one beyond 32 bits does not: matching stops before it.
void read_line(Settings& s, RC_TEXT& rc) {
    int32_t n = rc.get_int(-1);
    if (n < 0 || n >= Settings::kLines) return;
    int32_t count = std::clamp(s.line_num, 0, Settings::kPoints);
    for (int32_t j = 0; j < count; ++j) {
        std::string w = rc.get_word("");
        int32_t xy[2];
        int got = scan_braced(w, xy, 2);
        for (int k = 0; k < got; ++k)
            if (xy[k] < -Settings::kShapeMax || xy[k] > Settings::kShapeMax) {
                got = k;
                break;
            }
        if (got >= 1) s.line[n][j].x = xy[0];
        if (got >= 2) s.line[n][j].y = xy[1];
    }
}

void read_back_color(Settings& s, RC_TEXT& rc) {
    std::string w = rc.get_word("");
    int32_t rgb[3];
    // Only a complete colour is taken: "{255}" is more likely a half-typed value than a wish
    // for red with black green and blue, so a partial match leaves the colour as it was.
    if (scan_braced(w, rgb, 3) != 3) return;
    auto low8 = [](int32_t v) { return static_cast<uint32_t>(v) & 0xFFu; };
    s.back_color = low8(rgb[0]) | low8(rgb[1]) << 8 | low8(rgb[2]) << 16;
}

void read_back_img(Settings& s, RC_TEXT& rc, std::string_view raw) {
    s.back_img = path_field(rc, raw, 0, s.back_img);
    // A background picture that cannot be read falls back to the single colour. The name may
    // use backslashes and any letter case, so the check goes through the path resolver.
    // Only a plain file counts: a folder would open too, and opening a pipe could wait forever.
    bool readable = false;
    if (FILE* f = open_regular_file(s.back_img)) {
        readable = true;
        std::fclose(f);
    }
    if (!readable) {
        s.back_type = BACK_RGB;
        s.back_img = "none";
    }
}

void read_back_gazou(Settings& s, RC_TEXT& rc) {
    std::string w = rc.get_word("");
    if (w == "TRUE") s.back_gazou = 1, s.back_gazou_line = 0;
    else if (w == "FALSE") s.back_gazou = 0, s.back_gazou_line = 0;
    else if (w == "LINE") s.back_gazou = 1, s.back_gazou_line = 1;
    for (double& v : s.back_gazou_v) v = rc.get_double(v);
}

// One line of the file; the key is the first word. Unknown keys are ignored.
void read_setting(Settings& s, RC_TEXT& rc, std::string_view raw) {
    std::string key = rc.get_word("");
    if (key.empty()) return;
    for (const IntKey& k : kIntKeys)
        if (key == k.key) {
            s.*k.field = rc.get_int(s.*k.field);
            return;
        }
    for (const IntKey& k : kBoolKeys)
        if (key == k.key) {
            s.*k.field = rc.get_bool(s.*k.field);
            return;
        }

    // line_num, piece_num and stretch_size only take values the game can use: the cut lines
    // need 3m + 1 points; a piece count must be at least 1 (the puzzle itself lowers counts
    // above 1000 to 1000, so a hand-edited 1000-piece game works although the menus stop at
    // 600); a scaling size is 0 (no scaling) or up to 4000 pixels, beyond which the scaled
    // picture alone would take hundreds of megabytes. Any other value is rejected and the
    // setting keeps what it had, as other bad values do. Values the menus do not list simply
    // show no check mark there.
    if (key == "line_num") {
        int32_t v = rc.get_int(s.line_num);
        if (usable_line_num(v)) s.line_num = v;
    } else if (key == "piece_num") {
        int32_t v = rc.get_int(s.piece_num);
        if (v >= 1) s.piece_num = v;
    } else if (key == "stretch_size") {
        int32_t v = rc.get_int(s.stretch_size);
        if (v >= 0 && v <= kMaxStretchSize) s.stretch_size = v;
    } else if (key == "line") {
        read_line(s, rc);
    } else if (key == "kaiten") {
        std::string w = rc.get_word("");
        if (w == "TRUE") s.kaiten = KAITEN_FREE;
        else if (w == "FALSE") s.kaiten = KAITEN_NONE;
        else if (w == "90") s.kaiten = KAITEN_QUARTER;
    } else if (key == "kage") {
        s.kage = rc.get_bool(1);
    } else if (key == "ddraw") {
        s.ddraw = rc.get_bool(1);
    } else if (key == "seiretu") {
        s.seiretu = rc.get_bool(0);
    } else if (key == "tray") {
        s.tray = rc.get_bool(0);
    } else if (key == "mmove") {
        s.mmove = rc.get_bool(s.mmove);
        s.mmove_dxdy = rc.get_int(s.mmove_dxdy);
        s.mmove_factor = rc.get_double(s.mmove_factor);
    } else if (key == "view") {
        s.view_open = rc.get_bool(s.view_open);
        s.view_collect = rc.get_bool(s.view_collect);
        s.view_dir = path_field(rc, raw, 2, s.view_dir);
    } else if (key == "guide") {
        int32_t v = rc.get_int(-1);
        if (v >= 0 && v <= 2) s.guide = v;
    } else if (key == "back_type") {
        switch (rc.get_int(0)) {
            case 1: s.back_type = BACK_RGB; break;
            case 2: s.back_type = BACK_IMG_REN; break;
            case 3: s.back_type = BACK_IMG_CEN; break;
            default: break;
        }
    } else if (key == "back_color") {
        read_back_color(s, rc);
    } else if (key == "back_img") {
        read_back_img(s, rc, raw);
    } else if (key == "back_gazou") {
        read_back_gazou(s, rc);
    } else if (key == "web") {
        int32_t n = rc.get_int(-1);
        if (n >= 0 && n < Settings::kWebs)
            s.web[n] = field_text(rc.get_rest(s.web[n]), Settings::kWebMax);
    }
}

// ---- writing ----

void put_int(std::string& o, int32_t v) { o += std::to_string(v); }

// "%f": six decimals, always with a point whatever locale the window system has set.
void put_fixed(std::string& o, double v) {
    char buf[400];  // the largest double has 309 digits before the point
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    if (r.ec == std::errc()) o.append(buf, r.ptr);
    else o += "0.000000";
}

const char* tf(int32_t v) { return v == 1 ? "TRUE" : "FALSE"; }

// A text as the file can hold it: up to a line feed or NUL, which would end the line when it
// is read back, and at most the field's room.
void put_text(std::string& o, const std::string& t, size_t room) {
    std::string_view v = t;
    v = v.substr(0, v.find_first_of(std::string_view("\n\0", 2)));
    o += utf8_cut(v, room);
}

}  // namespace

void read_settings(Settings& s, TextFile& file) {
    RC_TEXT rc(int32_t(kLineRoom), '#');
    file.set_read_max(kLineRoom - 1);
    std::string_view line;
    while (file.next_line(line)) {
        rc.set_line(line);
        read_setting(s, rc, file.raw_line());
    }
}

void load_settings(Settings& s, const std::string& file) {
    TextFile f;
    if (!f.open(file)) return;
    read_settings(s, f);
}

std::string settings_text(const Settings& s) {
    std::string o;
    o.reserve(4096);
    const std::pair<const char*, int32_t> head[] = {
        {"win_left   ", s.win_left},   {"win_top    ", s.win_top},    {"win_width  ", s.win_width},
        {"win_height ", s.win_height}, {"desk_w     ", s.desk_w},     {"desk_h     ", s.desk_h},
        {"click_time ", s.click_time}, {"click_dxdy ", s.click_dxdy}, {"line_num   ", s.line_num},
    };
    for (const auto& [key, v] : head) {
        o += key;
        put_int(o, v);
        o += '\n';
    }

    int32_t count = std::clamp(s.line_num, 0, Settings::kPoints);
    for (int n = 0; n < Settings::kLines; ++n) {
        o += "line ";
        put_int(o, n);
        for (int32_t j = 0; j < count; ++j) {
            o += " {";
            put_int(o, s.line[n][j].x);
            o += ',';
            put_int(o, s.line[n][j].y);
            o += '}';
        }
        o += '\n';
    }

    o += "piece_num\t";
    put_int(o, s.piece_num);
    o += "\nstretch_size\t";
    put_int(o, s.stretch_size);
    o += '\n';

    // A rotation mode or background type without a word of its own is left out; reading the
    // file back then keeps the default.
    if (s.kaiten == KAITEN_FREE) o += "kaiten\tTRUE\n";
    else if (s.kaiten == KAITEN_NONE) o += "kaiten\tFALSE\n";
    else if (s.kaiten == KAITEN_QUARTER) o += "kaiten\t90\n";

    o += "hanten\t";
    o += tf(s.hanten);
    o += "\nmmove\t";
    o += tf(s.mmove);
    o += '\t';
    put_int(o, s.mmove_dxdy);
    o += '\t';
    put_fixed(o, s.mmove_factor);
    o += "\nimage\t";
    o += tf(s.image);
    o += "\nview\t";
    o += tf(s.view_open);
    o += '\t';
    o += tf(s.view_collect);
    o += '\t';
    put_text(o, s.view_dir, Settings::kTextMax);
    o += "\nguide\t";
    put_int(o, s.guide);
    o += '\n';

    if (s.back_type == BACK_RGB) o += "back_type\t1\n";
    else if (s.back_type == BACK_IMG_REN) o += "back_type\t2\n";
    else if (s.back_type == BACK_IMG_CEN) o += "back_type\t3\n";

    o += "back_color\t{";
    put_int(o, int32_t(s.back_color & 0xFF));
    o += ',';
    put_int(o, int32_t(s.back_color >> 8 & 0xFF));
    o += ',';
    put_int(o, int32_t(s.back_color >> 16 & 0xFF));
    o += "}\nback_img\t";
    put_text(o, s.back_img, Settings::kTextMax);
    o += "\nback_gazou\t";
    o += s.back_gazou != 1 ? "FALSE" : s.back_gazou_line == 1 ? "LINE" : "TRUE";
    for (double v : s.back_gazou_v) {
        o += ' ';
        put_fixed(o, v);
    }
    o += "\ndtsave\t\t";
    o += tf(s.dtsave);
    o += '\n';

    for (int n = 0; n < Settings::kWebs; ++n) {
        o += "web\t";
        put_int(o, n);
        o += '\t';
        put_text(o, s.web[n], Settings::kWebMax);
        o += '\n';
    }

    const std::pair<const char*, int32_t> tail[] = {
        {"kage\t", s.kage},   {"seiretu\t", s.seiretu}, {"ddraw\t", s.ddraw}, {"tray\t", s.tray},
        {"sound\t", s.sound}, {"skin\t", s.skin},       {"trace\t", s.trace},
    };
    for (const auto& [key, v] : tail) {
        o += key;
        o += tf(v);
        o += '\n';
    }
    return o;
}

int save_settings(const Settings& s, const std::string& file, int* error) {
    return write_file_atomic(file, settings_text(s), error) ? 1 : 0;
}
