// The main window's menu as data: the menu bar with its popups, texts, separators and command
// numbers, the run-time items (the "Web" popup and the tray command), the accelerators, and the
// radio check marks computed from the settings. The window system builds its menu bar from
// this table; nothing here draws.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "settings/settings.h"

// Menu command numbers.
enum : int {
    IDM_FOPEN = 200,        // 開く...
    IDM_ICHIRAN = 201,      // 一覧から選択...
    IDM_RESTART = 202,      // 始めからやり直し
    IDM_LOAD_GAME = 203,    // ゲーム途中から再開
    IDM_SAVE_GAME = 204,    // ゲーム途中を保存
    IDM_BMP_SCREEN = 205,   // BMPで保存 / この画面
    IDM_BMP_DESK = 206,     // BMPで保存 / 全画面
    IDM_BMP_PIECE = 207,    // BMPで保存 / 最終選択ピース
    IDM_BMP_ALL = 208,      // BMPで保存 / 全ピース
    IDM_COMP_DATE = 209,    // ｺﾝﾊﾟｲﾙ日付
    IDM_EXIT = 210,         // 終了
    IDM_PIECE_FIRST = 211,  // 211..223: the piece counts of kPieceNums in order
    IDM_PIECE_LAST = 223,
    IDM_STRETCH_FIRST = 224,  // 224..233: the stretch sizes of kStretchSizes in order
    IDM_STRETCH_LAST = 233,
    IDM_KAITEN = ROTATION_FREE, IDM_KAITEN_NASI = ROTATION_NONE, IDM_KAITEN_90 = ROTATION_QUARTER,
    IDM_HANTEN = 237, IDM_HANTEN_NASI = 238,
    IDM_IMAGE_ON = 239, IDM_IMAGE_GUIDE = 240, IDM_IMAGE_GUIDE_SHIFT = 241, IDM_IMAGE_OFF = 242,
    IDM_BACK_RGB = BACK_COLOUR, IDM_BACK_IMG_REN = BACK_TILED, IDM_BACK_IMG_CEN = BACK_CENTRED,
    IDM_BACK_IMG_ON = 246, IDM_BACK_IMG_LINE = 247, IDM_BACK_IMG_OFF = 248,
    IDM_SOUND_ON = 249, IDM_SOUND_OFF = 250,
    IDM_TRAY_ADD = 251,
    IDM_CLIP_START = 253,   // ｸﾘｯﾌﾟﾎﾞｰﾄﾞの画像で始める
    IDM_CLIP_BACK = 254,    // ｸﾘｯﾌﾟﾎﾞｰﾄﾞの画像を並べる
    IDM_LANG_AUTO = 255,    // Language / 言語: the environment's locale decides
    IDM_LANG_FIRST = 256,   // 256..265: the languages of kLanguages (base/i18n.h) in order
    IDM_LANG_LAST = 265,
    IDM_ZOOM_FIRST = 266,   // 266..272: 表示倍率, the zoom steps of kZoomSteps in order
    IDM_ZOOM_LAST = 272,
};

// The value of a piece-count command (211..223) or a stretch command (224..233); nullopt for any
// other command.
std::optional<int32_t> piece_count_of(int id);
std::optional<int32_t> stretch_of(int id);
// The zoom in per cent of a zoom command (255..261); nullopt for any other command.
std::optional<int32_t> zoom_of(int id);

enum class MenuKind { command, separator, popup };

struct MenuNode {
    MenuKind kind = MenuKind::command;
    std::string text;             // UTF-8; "&X" marks the mnemonic, "\t" starts the key text
    int id = 0;                   // command number of a command item
    std::vector<MenuNode> items;  // the items of a popup
};

// The menu bar as the program's resource defines it: "ﾌｧｲﾙ(&F)" and "設定(&O)", in the
// language in force (base/i18n.h).
std::vector<MenuNode> main_menu();

// The "Web" popup's items for the web setting: entries up to the first empty one, "none"
// skipped, each with the command IDM_WEB_FIRST + its entry index and its own text.
std::vector<MenuNode> web_menu_items(const Settings& s);

// The run-time items added after the first check marks: the "Web" popup at position 2 and, when
// the tray setting is TRUE, the command "トレイを追加" inserted before it.
void add_runtime_items(std::vector<MenuNode>& bar, const Settings& s);

// Adds the "Language / 言語" popup at the end of the settings popup (bar[1]): 自動 / Automatic
// and each language of kLanguages, named in its own words.
void add_language_menu(std::vector<MenuNode>& bar);

// The language setting a command of that popup chooses ("auto" or a code); nullopt for any
// other command.
std::optional<std::string> language_of_command(int id);

// A web entry as the menu shows and opens it: the Japanese guide's name stands for the guide of
// the language in force, when the catalogue names one and the game folder holds it.
std::string web_entry_in_language(const std::string& entry);

// The main menu with its language popup and run-time items, as the frame shows it.
std::vector<MenuNode> menu_bar(const Settings& s);

// The first command item with this number anywhere in the bar; nullptr when there is none.
const MenuNode* find_command(const std::vector<MenuNode>& bar, int id);

// The accelerator table: Ctrl + key gives the command.
struct Accelerator {
    char key;  // upper-case letter
    int id;
};
inline constexpr Accelerator kAccelerators[] = {{'O', IDM_FOPEN}, {'X', IDM_EXIT}};

// The radio groups of the settings popup: each range of command numbers holds at most one mark.
struct RadioGroup {
    int first, last;
};
inline constexpr RadioGroup kRadioGroups[] = {
    {IDM_PIECE_FIRST, IDM_PIECE_LAST}, {IDM_STRETCH_FIRST, IDM_STRETCH_LAST},
    {IDM_KAITEN, IDM_KAITEN_90},       {IDM_HANTEN, IDM_HANTEN_NASI},
    {IDM_IMAGE_ON, IDM_IMAGE_OFF},     {IDM_BACK_RGB, IDM_BACK_IMG_CEN},
    {IDM_BACK_IMG_ON, IDM_BACK_IMG_OFF}, {IDM_SOUND_ON, IDM_SOUND_OFF},
    {IDM_LANG_AUTO, IDM_LANG_LAST},
    {IDM_ZOOM_FIRST, IDM_ZOOM_LAST},
};
// True when the command belongs to a radio group (and so shows a check mark).
bool is_radio_item(int id);

// The checked commands of the settings popup.
using MenuMarks = std::set<int>;

// Sets the radio marks from the settings. A group whose setting names no item of its own keeps
// the marks it had (rotation, guide, background), except the piece count and the stretch size:
// a value outside their lists (a hand-edited settings file) leaves the group without a mark, so
// the menu never claims a count or size that is not in force.
void menu_check(const Settings& s, MenuMarks& marks);
