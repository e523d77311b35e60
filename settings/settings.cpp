#include "settings/settings.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

#include <sys/stat.h>

#include "settings/rc_text.h"
#include "settings/textfile.h"
#include "settings/utf8.h"
#include "base/i18n.h"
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


// The keys of the settings file, one for each setting. They are the names the file has always
// used and stay exactly as they are (files written by any version read alike); the record's
// fields say in English what each setting is. Reading and writing both take the keys from here.
namespace key {
constexpr const char* win_left = "win_left";
constexpr const char* win_top = "win_top";
constexpr const char* win_width = "win_width";
constexpr const char* win_height = "win_height";
constexpr const char* desk_w = "desk_w";
constexpr const char* desk_h = "desk_h";
constexpr const char* click_time = "click_time";
constexpr const char* click_dxdy = "click_dxdy";
constexpr const char* line_num = "line_num";
constexpr const char* line = "line";
constexpr const char* piece_num = "piece_num";
constexpr const char* stretch_size = "stretch_size";
constexpr const char* zoom = "zoom";
constexpr const char* rotation = "kaiten";
constexpr const char* flip = "hanten";
constexpr const char* sweep = "mmove";  // with sweep_reach and sweep_factor
constexpr const char* guide_window = "image";
constexpr const char* browser = "view";  // open_browser, collect_pictures and picture_dir
constexpr const char* guide = "guide";
constexpr const char* back_type = "back_type";
constexpr const char* back_color = "back_color";
constexpr const char* back_img = "back_img";
constexpr const char* show_picture = "back_gazou";  // with show_picture_lines and picture_fade
constexpr const char* autosave = "dtsave";
constexpr const char* web = "web";
constexpr const char* bevel = "kage";
constexpr const char* sort_rows = "seiretu";
constexpr const char* use_presenter = "ddraw";
constexpr const char* tray = "tray";
constexpr const char* sound = "sound";
constexpr const char* skin = "skin";
constexpr const char* trace = "trace";
constexpr const char* language = "language";
}  // namespace key

struct IntKey {
    const char* key;
    int32_t Settings::*field;
};
// Plain integers, taken as they are.
constexpr IntKey kIntKeys[] = {
    {key::win_left, &Settings::win_left},     {key::win_top, &Settings::win_top},
    {key::win_width, &Settings::win_width},   {key::win_height, &Settings::win_height},
    {key::desk_w, &Settings::desk_w},         {key::desk_h, &Settings::desk_h},
    {key::click_time, &Settings::click_time}, {key::click_dxdy, &Settings::click_dxdy},
};
// Booleans whose missing or invalid word keeps the current value.
constexpr IntKey kBoolKeys[] = {
    {key::flip, &Settings::flip},   {key::guide_window, &Settings::guide_window},
    {key::autosave, &Settings::autosave}, {key::sound, &Settings::sound},
    {key::skin, &Settings::skin},   {key::trace, &Settings::trace},
};
// Booleans whose missing or invalid word sets the default; the file lists them last.
constexpr struct {
    const char* key;
    int32_t Settings::*field;
    int32_t missing;
} kLastBoolKeys[] = {
    {key::bevel, &Settings::bevel, 1},  {key::sort_rows, &Settings::sort_rows, 0},
    {key::use_presenter, &Settings::use_presenter, 1}, {key::tray, &Settings::tray, 0},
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
        s.back_type = BACK_COLOUR;
        s.back_img = "none";
    }
}

void read_show_picture(Settings& s, RC_TEXT& rc) {
    std::string w = rc.get_word("");
    if (w == "TRUE") s.show_picture = 1, s.show_picture_lines = 0;
    else if (w == "FALSE") s.show_picture = 0, s.show_picture_lines = 0;
    else if (w == "LINE") s.show_picture = 1, s.show_picture_lines = 1;
    for (double& v : s.picture_fade) v = rc.get_double(v);
}

// One line of the file; the key is the first word. Unknown keys are ignored.
void read_setting(Settings& s, RC_TEXT& rc, std::string_view raw) {
    const std::string name = rc.get_word("");
    if (name.empty()) return;
    for (const IntKey& k : kIntKeys)
        if (name == k.key) {
            s.*k.field = rc.get_int(s.*k.field);
            return;
        }
    for (const IntKey& k : kBoolKeys)
        if (name == k.key) {
            s.*k.field = rc.get_bool(s.*k.field);
            return;
        }
    for (const auto& k : kLastBoolKeys)
        if (name == k.key) {
            s.*k.field = rc.get_bool(k.missing);
            return;
        }

    // line_num, piece_num and stretch_size only take values the game can use: the cut lines
    // need 3m + 1 points; a piece count must be at least 1 (the puzzle itself lowers counts
    // above 1000 to 1000, so a hand-edited 1000-piece game works although the menus stop at
    // 600); a scaling size is 0 (no scaling) or up to 4000 pixels, beyond which the scaled
    // picture alone would take hundreds of megabytes. Any other value is rejected and the
    // setting keeps what it had, as other bad values do. Values the menus do not list simply
    // show no check mark there.
    if (name == key::line_num) {
        int32_t v = rc.get_int(s.line_num);
        if (usable_line_num(v)) s.line_num = v;
    } else if (name == key::piece_num) {
        int32_t v = rc.get_int(s.piece_num);
        if (v >= 1) s.piece_num = v;
    } else if (name == key::stretch_size) {
        int32_t v = rc.get_int(s.stretch_size);
        if (v >= 0 && v <= kMaxStretchSize) s.stretch_size = v;
    } else if (name == key::zoom) {
        // Kept as written; the board shows only its steps and takes 100 for anything else.
        s.zoom = rc.get_int(s.zoom);
    } else if (name == key::line) {
        read_line(s, rc);
    } else if (name == key::rotation) {
        std::string w = rc.get_word("");
        if (w == "TRUE") s.rotation = ROTATION_FREE;
        else if (w == "FALSE") s.rotation = ROTATION_NONE;
        else if (w == "90") s.rotation = ROTATION_QUARTER;
    } else if (name == key::sweep) {
        s.sweep = rc.get_bool(s.sweep);
        s.sweep_reach = rc.get_int(s.sweep_reach);
        s.sweep_factor = rc.get_double(s.sweep_factor);
    } else if (name == key::browser) {
        s.open_browser = rc.get_bool(s.open_browser);
        s.collect_pictures = rc.get_bool(s.collect_pictures);
        s.picture_dir = path_field(rc, raw, 2, s.picture_dir);
    } else if (name == key::guide) {
        int32_t v = rc.get_int(-1);
        if (v >= 0 && v <= 2) s.guide = v;
    } else if (name == key::back_type) {
        switch (rc.get_int(0)) {
            case 1: s.back_type = BACK_COLOUR; break;
            case 2: s.back_type = BACK_TILED; break;
            case 3: s.back_type = BACK_CENTRED; break;
            default: break;
        }
    } else if (name == key::back_color) {
        read_back_color(s, rc);
    } else if (name == key::back_img) {
        read_back_img(s, rc, raw);
    } else if (name == key::show_picture) {
        read_show_picture(s, rc);
    } else if (name == key::language) {
        // A word that names no language keeps the setting as it was.
        const std::string w = rc.get_word("");
        if (w == kLanguageAuto || known_language(w)) s.language = w;
    } else if (name == key::web) {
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

int32_t first_start_stretch_size(int screen_height) {
    if (screen_height >= 1440) return 1000;
    if (screen_height >= 1080) return 700;
    if (screen_height >= 768) return 500;
    return 300;
}

void load_settings(Settings& s, const std::string& file) {
    TextFile f;
    if (!f.open(file)) return;
    read_settings(s, f);
}

namespace {
// The key and what follows it before the value: the head of the file pads its keys to eleven
// columns, the rest follow theirs with a tab.
void put_key(std::string& o, const char* k, const char* after = "\t") {
    o += k;
    o += after;
}

void put_padded(std::string& o, const char* k, int32_t v) {
    const size_t n = std::string_view(k).size();
    o += k;
    o.append(n < 11 ? 11 - n : 1, ' ');
    put_int(o, v);
    o += '\n';
}

void put_lines(std::string& o, const Settings& s) {
    int32_t count = std::clamp(s.line_num, 0, Settings::kPoints);
    for (int n = 0; n < Settings::kLines; ++n) {
        put_key(o, key::line, " ");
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
}

void put_background(std::string& o, const Settings& s) {
    if (s.back_type == BACK_COLOUR) put_key(o, key::back_type, "\t1\n");
    else if (s.back_type == BACK_TILED) put_key(o, key::back_type, "\t2\n");
    else if (s.back_type == BACK_CENTRED) put_key(o, key::back_type, "\t3\n");

    put_key(o, key::back_color, "\t{");
    put_int(o, int32_t(s.back_color & 0xFF));
    o += ',';
    put_int(o, int32_t(s.back_color >> 8 & 0xFF));
    o += ',';
    put_int(o, int32_t(s.back_color >> 16 & 0xFF));
    o += "}\n";
    put_key(o, key::back_img);
    put_text(o, s.back_img, Settings::kTextMax);
    o += '\n';
    put_key(o, key::show_picture);
    o += s.show_picture != 1 ? "FALSE" : s.show_picture_lines == 1 ? "LINE" : "TRUE";
    for (double v : s.picture_fade) {
        o += ' ';
        put_fixed(o, v);
    }
    o += '\n';
}
}  // namespace

std::string settings_text(const Settings& s) {
    std::string o;
    o.reserve(4096);
    for (const IntKey& k : kIntKeys) put_padded(o, k.key, s.*k.field);
    put_padded(o, key::line_num, s.line_num);
    put_lines(o, s);

    put_key(o, key::piece_num);
    put_int(o, s.piece_num);
    o += '\n';
    put_key(o, key::stretch_size);
    put_int(o, s.stretch_size);
    o += '\n';
    put_key(o, key::zoom);
    put_int(o, s.zoom);
    o += '\n';

    // A rotation mode or background type without a word of its own is left out; reading the
    // file back then keeps the default.
    if (s.rotation == ROTATION_FREE) put_key(o, key::rotation, "\tTRUE\n");
    else if (s.rotation == ROTATION_NONE) put_key(o, key::rotation, "\tFALSE\n");
    else if (s.rotation == ROTATION_QUARTER) put_key(o, key::rotation, "\t90\n");

    put_key(o, key::flip);
    o += tf(s.flip);
    o += '\n';
    put_key(o, key::sweep);
    o += tf(s.sweep);
    o += '\t';
    put_int(o, s.sweep_reach);
    o += '\t';
    put_fixed(o, s.sweep_factor);
    o += '\n';
    put_key(o, key::guide_window);
    o += tf(s.guide_window);
    o += '\n';
    put_key(o, key::browser);
    o += tf(s.open_browser);
    o += '\t';
    o += tf(s.collect_pictures);
    o += '\t';
    put_text(o, s.picture_dir, Settings::kTextMax);
    o += '\n';
    put_key(o, key::guide);
    put_int(o, s.guide);
    o += '\n';

    put_background(o, s);
    put_key(o, key::autosave, "\t\t");
    o += tf(s.autosave);
    o += '\n';

    for (int n = 0; n < Settings::kWebs; ++n) {
        put_key(o, key::web);
        put_int(o, n);
        o += '\t';
        put_text(o, s.web[n], Settings::kWebMax);
        o += '\n';
    }

    for (const auto& k : kLastBoolKeys) {
        put_key(o, k.key);
        o += tf(s.*k.field);
        o += '\n';
    }
    const std::pair<const char*, int32_t> tail[] = {{key::sound, s.sound}, {key::skin, s.skin}, {key::trace, s.trace}};
    for (const auto& [k, v] : tail) {
        put_key(o, k);
        o += tf(v);
        o += '\n';
    }
    // The environment's choice needs no line, so a file of an older version reads alike.
    if (s.language != kLanguageAuto) {
        put_key(o, key::language);
        put_text(o, s.language, Settings::kTextMax);
        o += '\n';
    }
    return o;
}

int save_settings(const Settings& s, const std::string& file, int* error) {
    return write_file_atomic(file, settings_text(s), error) ? 1 : 0;
}
