// pelto-cut: cuts a picture into puzzle pieces the way the game does and writes every piece as a
// BMP file, without a window.
//
//   pelto-cut [--settings FILE] [--pieces N] [--stretch S] [--rotate TRUE|FALSE|90]
//             [--flip TRUE|FALSE] [--rows TRUE|FALSE] [--bevel TRUE|FALSE] [--seed N]
//             [--board WxH] [--save FILE] PICTURE OUTDIR
//
// The settings start from the built-in defaults, then the settings file, then the options. The
// puzzle is built and cut exactly as a new game is, with the board client area (default
// 1024 x 768) used for the scatter and the arrangement, and each piece of the piece table is
// written as OUTDIR/PIECE_%03d.BMP (its rendered picture, as the piece export writes it). One
// line per piece goes to standard output: index pno cen.x cen.y width height ang rev_flg.
// With --save the cut puzzle is also written as a saved game (the picture named by its absolute
// path, no time played), which the game resumes with "ゲーム途中から再開".
//
// Exit status: 0 done; 1 the picture could not be loaded or a file could not be written;
// 2 bad arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/i18n.h"
#include "base/memory.h"
#include "construction/cut.h"
#include "construction/cutline.h"
#include "graphics/bitmap.h"
#include "construction/jig.h"
#include "play/savegame.h"
#include "settings/settings.h"
#include "base/paths.h"

namespace {

constexpr const char* kUsage =
    "usage: pelto-cut [--settings FILE] [--pieces N] [--stretch S] [--rotate TRUE|FALSE|90]\n"
    "                 [--flip TRUE|FALSE] [--rows TRUE|FALSE] [--bevel TRUE|FALSE] [--seed N]\n"
    "                 [--board WxH] [--save FILE] PICTURE OUTDIR\n"
    "\n"
    "Cuts PICTURE (.BMP, .JPG or .JPEG) into puzzle pieces as the game does and writes each\n"
    "piece as OUTDIR/PIECE_000.BMP, PIECE_001.BMP, ... in piece-table order. Prints one line\n"
    "per piece: index pno cen.x cen.y width height ang rev_flg.\n"
    "\n"
    "  --settings FILE   settings file read over the built-in defaults\n"
    "  --pieces N        piece_num (more than 1000 counts as 1000)\n"
    "  --stretch S       stretch_size, 0 to 10000 (0: no scaling)\n"
    "  --rotate WORD     kaiten: TRUE free turns, FALSE none, 90 quarter turns\n"
    "  --flip WORD       hanten\n"
    "  --rows WORD       seiretu (arrange in rows instead of scattering)\n"
    "  --bevel WORD      kage\n"
    "  --seed N          seed of the random generator (default: the tick count)\n"
    "  --board WxH       board client size for scattering and arranging (default 1024x768)\n"
    "  --save FILE       also write the cut puzzle as a saved game the game can resume\n"
    "  --help, --version this help, the version\n";

constexpr int32_t kMaxStretch = 10000;
constexpr int32_t kMaxBoard = 100000;

int usage_error(const char* what, std::string_view arg = {}) {
    std::fprintf(stderr, "pelto-cut: %s", what);
    if (!arg.empty()) std::fprintf(stderr, ": %.*s", int(arg.size()), arg.data());
    std::fprintf(stderr, "\n%s", kUsage);
    return 2;
}

// A decimal integer in [lo, hi], the whole text and nothing else.
std::optional<int64_t> parse_int(std::string_view t, int64_t lo, int64_t hi) {
    if (t.empty() || t.size() > 12) return std::nullopt;
    size_t i = 0;
    bool neg = false;
    if (t[0] == '+' || t[0] == '-') {
        neg = t[0] == '-';
        i = 1;
    }
    if (i == t.size()) return std::nullopt;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    if (neg) v = -v;
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// The settings file's boolean words.
std::optional<int32_t> parse_bool(std::string_view t) {
    if (t == "TRUE") return 1;
    if (t == "FALSE") return 0;
    return std::nullopt;
}

struct Options {
    std::optional<std::string> settings_file;
    std::optional<std::string> save_file;
    std::optional<int32_t> pieces, stretch, rotation, flip, sort_rows, bevel;
    std::optional<uint32_t> seed;
    int32_t board_w = 1024, board_h = 768;
    std::string picture, outdir;
};

// Parses argv into o; returns 0, or the exit status to end with (2 after a usage message), or
// -1 for --help, -3 for --version.
int parse_args(int argc, char** argv, Options& o) {
    int positional = 0;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (!options_done && (a == "--help" || a == "-h")) return -1;
        if (!options_done && a == "--version") return -3;
        if (!options_done && a == "--") {
            options_done = true;
            continue;
        }
        if (!options_done && a.size() > 1 && a[0] == '-') {
            std::string_view name = a, value;
            bool has_value = false;
            if (size_t eq = a.find('='); eq != std::string_view::npos && a.substr(0, 2) == "--") {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
                has_value = true;
            }
            static constexpr std::string_view kNames[] = {"--settings", "--pieces", "--stretch", "--rotate", "--flip",
                                                          "--rows",     "--bevel",  "--seed",    "--board",
                                                          "--save"};
            bool known = false;
            for (auto n : kNames) known = known || n == name;
            if (!known) return usage_error("unknown option", a);
            if (!has_value) {
                if (i + 1 >= argc) return usage_error("missing value for", name);
                value = argv[++i];
            }
            if (name == "--settings") {
                if (value.empty()) return usage_error("empty settings file name");
                o.settings_file = std::string(value);
            } else if (name == "--save") {
                if (value.empty()) return usage_error("empty saved-game file name");
                o.save_file = std::string(value);
            } else if (name == "--pieces") {
                auto v = parse_int(value, 1, INT32_MAX);
                if (!v) return usage_error("--pieces needs a whole number of at least 1", value);
                o.pieces = int32_t(*v);
            } else if (name == "--stretch") {
                auto v = parse_int(value, 0, kMaxStretch);
                if (!v) return usage_error("--stretch needs a whole number from 0 to 10000", value);
                o.stretch = int32_t(*v);
            } else if (name == "--rotate") {
                if (value == "TRUE")
                    o.rotation = ROTATION_FREE;
                else if (value == "FALSE")
                    o.rotation = ROTATION_NONE;
                else if (value == "90")
                    o.rotation = ROTATION_QUARTER;
                else
                    return usage_error("--rotate needs TRUE, FALSE or 90", value);
            } else if (name == "--seed") {
                auto v = parse_int(value, 0, UINT32_MAX);
                if (!v) return usage_error("--seed needs a whole number from 0 to 4294967295", value);
                o.seed = uint32_t(*v);
            } else if (name == "--board") {
                const size_t x = value.find('x');
                auto w = x == std::string_view::npos ? std::nullopt : parse_int(value.substr(0, x), 1, kMaxBoard);
                auto h = x == std::string_view::npos ? std::nullopt : parse_int(value.substr(x + 1), 1, kMaxBoard);
                if (!w || !h) return usage_error("--board needs WIDTHxHEIGHT, each from 1 to 100000", value);
                o.board_w = int32_t(*w);
                o.board_h = int32_t(*h);
            } else {
                auto b = parse_bool(value);
                if (!b) return usage_error("expected TRUE or FALSE after", name);
                if (name == "--flip") o.flip = *b;
                else if (name == "--rows") o.sort_rows = *b;
                else o.bevel = *b;
            }
            continue;
        }
        if (positional == 0)
            o.picture = std::string(a);
        else if (positional == 1)
            o.outdir = std::string(a);
        else
            return usage_error("too many arguments", a);
        ++positional;
    }
    if (positional < 2) return usage_error("PICTURE and OUTDIR are required");
    if (o.picture.empty() || o.outdir.empty()) return usage_error("empty PICTURE or OUTDIR");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    keep_freed_memory();
    Options o;
    if (int rc = parse_args(argc, argv, o); rc != 0) {
        if (rc == -1) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (rc == -3) {
            std::printf("pelto-cut %s\n", PELTO_VERSION);
            return 0;
        }
        return rc;
    }

    Settings s;
    if (o.settings_file) {
        if (!file_exists(*o.settings_file)) return usage_error("settings file not found", *o.settings_file);
        load_settings(s, *o.settings_file);
    }
    // The loader's messages in the language the settings (or the environment) choose.
    set_catalogue_folder(catalogue_folder(program_folder(), PELTO_LOCALE_FROM_BIN));
    use_language(choose_language(s.language, LocaleEnv::current()));
    if (o.pieces) s.piece_num = *o.pieces;
    if (o.stretch) s.stretch_size = *o.stretch;
    if (o.rotation) s.rotation = *o.rotation;
    if (o.flip) s.flip = *o.flip;
    if (o.sort_rows) s.sort_rows = *o.sort_rows;
    if (o.bevel) s.bevel = *o.bevel;
    // Nothing is shown: no guide picture and no presenter.
    s.guide_window = 0;
    s.use_presenter = 0;

    LineTable lines;
    line_const_init(lines, s);
    CutDesk desk;
    desk.client = Rect{0, 0, o.board_w, o.board_h};
    desk.desk_w = s.desk_w != 0 ? s.desk_w : 1920;
    desk.desk_h = s.desk_w != 0 ? s.desk_h : 1080;
    const JigContext ctx{s, lines, desk};

    std::string path = o.picture;
    auto jig = std::make_unique<Jig>(ctx, path, o.seed);
    if (jig->pmax <= 0) {
        std::fprintf(stderr, "pelto-cut: cannot load the picture %s\n", o.picture.c_str());
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(o.outdir, ec);
    if (!std::filesystem::is_directory(o.outdir, ec)) {
        std::fprintf(stderr, "pelto-cut: cannot create the folder %s\n", o.outdir.c_str());
        return 1;
    }

    // Each piece is written as soon as it is cut, and its shown picture is let go then: the
    // program holds the picture and one shown piece picture at a time.
    std::string dir = o.outdir;
    if (dir.back() != '/') dir += '/';
    while (jig->cutting()) {
        const int i = jig->cut_next().index;
        if (i < 0) break;
        const PieceEntry& e = jig->pg[size_t(i)];
        if (!e.p || !e.p->rot) continue;
        Piece& p = *e.p;
        char name[32];
        std::snprintf(name, sizeof name, "PIECE_%03d.BMP", i);
        if (!bmpsave(dir + name, *p.whole_rot(), 0, 0, 0, 0)) {
            std::fprintf(stderr, "pelto-cut: cannot write %s%s\n", dir.c_str(), name);
            return 1;
        }
        std::printf("%d %d %d %d %d %d %.17g %d\n", i, e.pno, p.cen.x, p.cen.y, p.width, p.height, p.ang,
                    p.rev_flg == 1 ? 1 : 0);
        p.drop_rot();
    }
    if (o.save_file) {
        // The game runs in its own folder, so the picture is named by its absolute path.
        char cwd[4096];
        const std::string here = ::getcwd(cwd, sizeof cwd) ? cwd : "";
        const std::string text = saved_game_text(*jig, make_absolute(path, here), jig->built_piece_num,
                                                 jig->built_stretch_sz, 0, Point{0, 0}, s.line_num);
        if (!write_file_atomic(*o.save_file, text)) {
            std::fprintf(stderr, "pelto-cut: cannot write %s\n", o.save_file->c_str());
            return 1;
        }
    }
    if (std::fflush(stdout) != 0) return 1;
    return 0;
}
