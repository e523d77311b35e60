// The settings record and the settings file (PELTORC.TXT): every key, its default, how it is
// read and exactly how it is written back. Both programs use it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The rotation (file key `kaiten`) and back_type settings hold the command numbers of their menu
// items.
enum : int32_t {
    ROTATION_FREE = 234,     // pieces turn while dragged with one button, and by quarter turns
    ROTATION_NONE = 235,     // pieces never turn
    ROTATION_QUARTER = 236,  // quarter turns on a click only
};
enum : int32_t {
    BACK_COLOUR = 243,      // a single colour
    BACK_TILED = 244,  // the background picture tiled
    BACK_CENTRED = 245,  // the background picture centred
};

struct Settings {
    static constexpr int kLines = 4;
    static constexpr int kPoints = 19;
    static constexpr int kWebs = 10;
    static constexpr size_t kTextMax = 4095;  // bytes of a path text: any path the system opens
    static constexpr size_t kWebMax = 255;   // bytes of a web entry
    // The largest shape coordinate either way: ten times the 216-pixel editing square. The cut
    // lines hold a point at four squares' reach and the editor's picture shows less still, so
    // nothing further out means anything; the reader keeps the old value for a point beyond it.
    static constexpr int32_t kShapeMax = 10 * 216;

    int32_t win_left = 0, win_top = 0, win_width = 0, win_height = 0;
    int32_t desk_w = 0, desk_h = 0;
    int32_t click_time = 300;
    int32_t click_dxdy = 2;
    int32_t line_num = 10;
    struct Pt {
        int32_t x = 0, y = 0;
        friend bool operator==(const Pt&, const Pt&) = default;
    };
    std::array<std::array<Pt, kPoints>, kLines> line = default_lines();
    int32_t piece_num = 20;
    int32_t stretch_size = 300;
    int32_t zoom = 100;  // the board's zoom in per cent (a step of the board's zoom, else 100)
    int32_t rotation = ROTATION_QUARTER;  // how pieces turn
    int32_t flip = 1;          // pieces may be turned over
    int32_t sweep = 1;         // Ctrl-drag takes nearby pieces along
    int32_t sweep_reach = 50;  // reach in pixels
    double sweep_factor = 0.7;
    int32_t guide_window = 1;  // open the guide picture window with each puzzle
    int32_t open_browser = 1;  // open the browser at start when no picture is given
    int32_t collect_pictures = 1;  // copy command-line and dropped pictures into the picture folder
    std::string picture_dir = "data";  // the folder the browser lists
    int32_t guide = 0;
    int32_t back_type = BACK_TILED;
    uint32_t back_color = 128 + 128 * 256 + 128 * 65536;
    std::string back_img = "bkimg\\タイル１.BMP";
    int32_t show_picture = 0;        // finished picture shown on the background
    int32_t show_picture_lines = 0;  // ... with its cut lines
    // How the finished picture is faded into the background (see presentation/colour.h).
    std::array<double, 6> picture_fade = {0.1, 0.0, 0.5, 50.0, 1.0, 0.0};
    int32_t autosave = 1;  // the game in play follows into the saved-game file
    std::array<std::string, kWebs> web = default_webs();
    int32_t bevel = 1;          // pieces are drawn with a bevel
    int32_t sort_rows = 0;      // new pieces are laid out in rows instead of scattered
    int32_t use_presenter = 1;  // puzzles are drawn through the presenter (graphics/ddbase.h)
    int32_t tray = 0;
    int32_t sound = 0;
    int32_t skin = 0;
    int32_t trace = 0;
    // The player's language: "auto" (the environment's locale decides, base/i18n.h) or a code
    // of kLanguages.
    std::string language = "auto";

    static std::array<std::array<Pt, kPoints>, kLines> default_lines();
    static std::array<std::string, kWebs> default_webs();

    friend bool operator==(const Settings&, const Settings&) = default;
};

// Piece counts and scaling sizes the menus offer. The reader keeps the current value when a
// file names any other.
inline constexpr std::array<int32_t, 13> kPieceNums = {4, 10, 20, 50, 75, 100, 150, 200, 250, 300, 400, 500, 600};
// The largest scaling size the settings accept.
inline constexpr int32_t kMaxStretchSize = 4000;
inline constexpr std::array<int32_t, 10> kStretchSizes = {0, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
// The scaling size of a first start (a settings file without stretch_size): the largest of the
// menu's sizes whose picture fits comfortably on a screen of screen_height lines: 300 below 768
// lines (the classic default, made for 800 x 600 screens), 500 from 768, 700 from 1080 and 1000
// from 1440.
int32_t first_start_stretch_size(int screen_height);

class TextFile;

// Reads the settings file into s; a missing file leaves s as it is. (The sound table and the
// skin description are read by their own subsystems after this.)
void load_settings(Settings& s, const std::string& file);
// Reads the lines of an opened settings file into s, as load_settings does.
void read_settings(Settings& s, TextFile& file);
// Writes s to file, replacing it atomically (base/paths.h write_file_atomic). Returns 1 when
// written, 0 when not, with the reason in error (when given): the old file stays as it was.
int save_settings(const Settings& s, const std::string& file, int* error = nullptr);
// The exact text save_settings writes.
std::string settings_text(const Settings& s);
