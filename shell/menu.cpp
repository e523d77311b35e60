/*
 * Turns the command numbers of menu.h into the menu tree and back. The value lookups map a command
 * in a range to the table entry at the same offset. main_menu builds the two top popups from those
 * tables and fixed texts, and menu_bar adds the language popup to the settings popup, then inserts
 * the run-time items after both popups. find_command searches the finished tree, and menu_check
 * turns the settings into radio marks, clearing each group's range before it sets one item, so a
 * group holds at most one mark.
 */
#include "shell/menu.h"

#include <algorithm>

#include "base/i18n.h"
#include "base/messages.h"
#include "base/paths.h"
#include "presentation/view_scale.h"
#include "base/trace.h"

// The command's offset into the table gives the value: 211 reads kPieceNums[0], 223 the thirteenth
// entry. stretch_of and zoom_of below work the same way.
std::optional<int32_t> piece_count_of(int id) {
    if (id < IDM_PIECE_FIRST || id > IDM_PIECE_LAST) return std::nullopt;
    return kPieceNums[size_t(id - IDM_PIECE_FIRST)];
}

std::optional<int32_t> stretch_of(int id) {
    if (id < IDM_STRETCH_FIRST || id > IDM_STRETCH_LAST) return std::nullopt;
    return kStretchSizes[size_t(id - IDM_STRETCH_FIRST)];
}

// The range checked is 266..272, the zoom commands of the enum.
std::optional<int32_t> zoom_of(int id) {
    if (id < IDM_ZOOM_FIRST || id > IDM_ZOOM_LAST) return std::nullopt;
    return kZoomSteps[size_t(id - IDM_ZOOM_FIRST)];
}

// Each command range must hold exactly as many numbers as its table has entries, so the lookups
// above and the loops of main_menu stay inside the tables. A table that grows without its range
// stops the build.
static_assert(IDM_PIECE_LAST - IDM_PIECE_FIRST + 1 == int(kPieceNums.size()));
static_assert(IDM_ZOOM_LAST - IDM_ZOOM_FIRST + 1 == int(kZoomSteps.size()));
static_assert(IDM_STRETCH_LAST - IDM_STRETCH_FIRST + 1 == int(kStretchSizes.size()));

namespace {
// An item with its text as it is shown.
MenuNode item(int id, std::string text) { return MenuNode{MenuKind::command, std::move(text), id, {}}; }
// Commands and popups of the game's own texts, in the player's language.
MenuNode cmd(int id, const char* ja) { return item(id, tr(ja)); }
MenuNode sep() { return MenuNode{MenuKind::separator, "", 0, {}}; }
MenuNode popup(const char* ja, std::vector<MenuNode> items) {
    return MenuNode{MenuKind::popup, tr(ja), 0, std::move(items)};
}

// Both texts go through the catalogue with the number filled in. A stretch size of 0 gets a text
// of its own instead of a pixel count.
std::string piece_text(int32_t n) { return tr_format("%dﾋﾟｰｽ", int(n)); }
std::string stretch_text(int32_t size) { return size == 0 ? tr("伸縮なし") : tr_format("%dﾋﾟｸｾﾙ", int(size)); }

// The guide shipped in Japanese; the catalogue names the guide of each other language.
constexpr const char* kGuide = tr_noop("お読みください.txt");

// The zoom steps (percent), as the 表示倍率 popup names them.
const char* const kZoomTexts[] = {"25%", "33%", "50%", "67%", "100%", "150%", "200%"};
}  // namespace

// Only the guide's entry is replaced. tr gives the name the catalogue holds for it, and that name
// is used only when file_exists finds it, so a language without its own guide file keeps the
// Japanese one. Any other entry comes back as it is.
std::string web_entry_in_language(const std::string& entry) {
    if (entry != kGuide) return entry;
    const std::string own = tr(kGuide);
    return file_exists(own) ? own : entry;
}

// The bar has exactly two popups, the file popup at index 0 and the settings popup at index 1.
// add_language_menu and add_runtime_items rely on those positions.
std::vector<MenuNode> main_menu() {
    std::vector<MenuNode> pieces, stretch, zoom;
    for (int i = 0; i <= IDM_PIECE_LAST - IDM_PIECE_FIRST; ++i)
        pieces.push_back(item(IDM_PIECE_FIRST + i, piece_text(kPieceNums[size_t(i)])));
    for (int i = 0; i <= IDM_STRETCH_LAST - IDM_STRETCH_FIRST; ++i)
        stretch.push_back(item(IDM_STRETCH_FIRST + i, stretch_text(kStretchSizes[size_t(i)])));
    // Zoom texts are shown untranslated through item. kZoomTexts holds seven texts, one for each
    // command 266..272.
    for (int i = 0; i <= IDM_ZOOM_LAST - IDM_ZOOM_FIRST; ++i) zoom.push_back(item(IDM_ZOOM_FIRST + i, kZoomTexts[i]));

    return {
        popup("ﾌｧｲﾙ(&F)",
              {cmd(IDM_FOPEN, "開く...\tCtrl+O"), cmd(IDM_ICHIRAN, "一覧から選択..."),
               cmd(IDM_CLIP_START, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの画像で始める"), sep(),
               cmd(IDM_RESTART, "始めからやり直し"), sep(),
               cmd(IDM_LOAD_GAME, "ゲーム途中から再開"), cmd(IDM_SAVE_GAME, "ゲーム途中を保存"), sep(),
               popup("BMPで保存",
                     {cmd(IDM_BMP_SCREEN, "この画面"), cmd(IDM_BMP_DESK, "全画面"),
                      cmd(IDM_BMP_PIECE, "最終選択ピース"), cmd(IDM_BMP_ALL, "全ピース")}),
               sep(), cmd(IDM_COMP_DATE, "ｺﾝﾊﾟｲﾙ日付"), sep(), cmd(IDM_EXIT, "終了\tCtrl+X")}),
        popup("設定(&O)",
              {popup("ﾋﾟｰｽ", std::move(pieces)), popup("画像伸縮", std::move(stretch)),
               popup("表示倍率", std::move(zoom)),
               popup("回転", {cmd(IDM_KAITEN, "する"), cmd(IDM_KAITEN_NASI, "しない"),
                              cmd(IDM_KAITEN_90, "９０度")}),
               popup("裏返し", {cmd(IDM_HANTEN, "する"), cmd(IDM_HANTEN_NASI, "しない")}), sep(),
               popup("ガイド表示",
                     {cmd(IDM_IMAGE_ON, "完成画像を表示"), cmd(IDM_IMAGE_GUIDE, "位置表示"),
                      cmd(IDM_IMAGE_GUIDE_SHIFT, "SHIFT-KEYで位置表示"),
                      cmd(IDM_IMAGE_OFF, "表示しない")}),
               popup("背景",
                     {cmd(IDM_BACK_RGB, "単一色"), cmd(IDM_BACK_IMG_REN, "画像（並べる）"),
                      cmd(IDM_BACK_IMG_CEN, "画像（中央配置）"), sep(),
                      popup("完成画像", {cmd(IDM_BACK_IMG_ON, "表示する"),
                                         cmd(IDM_BACK_IMG_LINE, "画像＋線"),
                                         cmd(IDM_BACK_IMG_OFF, "表示しない")}),
                      cmd(IDM_CLIP_BACK, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの画像を並べる")}),
               popup("効果音", {cmd(IDM_SOUND_ON, "有り"), cmd(IDM_SOUND_OFF, "無し")})}),
    };
}

std::vector<MenuNode> web_menu_items(const Settings& s) {
    std::vector<MenuNode> items;
    // Entries are read in order until the first empty one. "none" skips its slot, but the command
    // still comes from the slot index n: entries a, none, b give items with web_command(0) and
    // web_command(2).
    for (int n = 0; n < Settings::kWebs; ++n) {
        const std::string& w = s.web[size_t(n)];
        if (w.empty()) break;
        if (w == "none") continue;
        items.push_back(item(int(web_command(n)), web_entry_in_language(w)));
    }
    return items;
}

void add_runtime_items(std::vector<MenuNode>& bar, const Settings& s) {
    // A bar with fewer than two items gets the insertions at its end. Both items go in at the same
    // position, the tray command second, so the result is file, settings, tray command, Web.
    const size_t at = std::min<size_t>(2, bar.size());
    bar.insert(bar.begin() + ptrdiff_t(at), popup("Web", web_menu_items(s)));
    if (s.tray) bar.insert(bar.begin() + ptrdiff_t(at), cmd(IDM_TRAY_ADD, "トレイを追加"));
}

void add_language_menu(std::vector<MenuNode>& bar) {
    // Does nothing unless bar[1] exists and is a popup, as the settings popup of main_menu is.
    if (bar.size() < 2 || bar[1].kind != MenuKind::popup) return;
    // Named in both languages, and each language in its own, so that a player who cannot read
    // the menus in force still finds the way back.
    std::vector<MenuNode> items = {item(IDM_LANG_AUTO, "自動 / Automatic")};
    // There is at most one item per command number 256..265, so languages past the tenth entry of
    // kLanguages get no item. The names are not run through tr.
    for (size_t i = 0; i < std::size(kLanguages) && i <= size_t(IDM_LANG_LAST - IDM_LANG_FIRST); ++i)
        items.push_back(item(IDM_LANG_FIRST + int(i), kLanguages[i].name));
    bar[1].items.push_back(sep());
    bar[1].items.push_back(MenuNode{MenuKind::popup, "Language / 言語", 0, std::move(items)});
}

std::optional<std::string> language_of_command(int id) {
    if (id == IDM_LANG_AUTO) return std::string(kLanguageAuto);
    // Command 255 was answered above. row is the offset from 256; ids past 265 or rows past the
    // end of kLanguages give nullopt. For example, 257 gives the code of kLanguages[1].
    const int row = id - IDM_LANG_FIRST;
    if (row < 0 || id > IDM_LANG_LAST || size_t(row) >= std::size(kLanguages)) return std::nullopt;
    return std::string(kLanguages[row].code);
}

std::vector<MenuNode> menu_bar(const Settings& s) {
    std::vector<MenuNode> bar = main_menu();
    // The language popup is appended to bar[1] before the run-time items go in at index 2, so
    // bar[1] is still the settings popup at that point.
    add_language_menu(bar);
    add_runtime_items(bar, s);
    return bar;
}

// Searches depth-first in menu order: a popup's items are searched before the items that follow
// it, so the first match in display order wins. Separators and popups themselves never match.
const MenuNode* find_command(const std::vector<MenuNode>& bar, int id) {
    for (const MenuNode& n : bar) {
        if (n.kind == MenuKind::command && n.id == id) return &n;
        if (n.kind == MenuKind::popup)
            if (const MenuNode* f = find_command(n.items, id)) return f;
    }
    return nullptr;
}

// Ranges are inclusive at both ends.
bool is_radio_item(int id) {
    for (const RadioGroup& r : kRadioGroups)
        if (id >= r.first && id <= r.last) return true;
    return false;
}

namespace {
// Checks one item of a group and clears the others.
void radio(MenuMarks& marks, int first, int last, int id) {
    // Every number of the range is erased, set or not, before id is marked.
    for (int i = first; i <= last; ++i) marks.erase(i);
    marks.insert(id);
}
void clear(MenuMarks& marks, int first, int last) {
    for (int i = first; i <= last; ++i) marks.erase(i);
}
template <size_t N>
int position_in(const std::array<int32_t, N>& values, int32_t v) {
    for (size_t i = 0; i < N; ++i)
        if (values[i] == v) return int(i);
    return -1;
}
}  // namespace

void menu_check(const Settings& s, MenuMarks& m) {
    trace_line("MAIN", "menu_check start\n");

    // Piece count and stretch size look the setting up in their tables. A listed value checks the
    // item at its offset; any other value clears the group.
    int pos = position_in(kPieceNums, s.piece_num);
    if (pos >= 0) radio(m, IDM_PIECE_FIRST, IDM_PIECE_LAST, IDM_PIECE_FIRST + pos);
    else clear(m, IDM_PIECE_FIRST, IDM_PIECE_LAST);

    pos = position_in(kStretchSizes, s.stretch_size);
    if (pos >= 0) radio(m, IDM_STRETCH_FIRST, IDM_STRETCH_LAST, IDM_STRETCH_FIRST + pos);
    else clear(m, IDM_STRETCH_FIRST, IDM_STRETCH_LAST);

    // The rotation and background settings hold command numbers themselves (IDM_KAITEN is
    // ROTATION_FREE, IDM_BACK_RGB is BACK_COLOUR), so the value is the item. A value outside the
    // range leaves the group's marks as they were.
    if (s.rotation >= IDM_KAITEN && s.rotation <= IDM_KAITEN_90)
        radio(m, IDM_KAITEN, IDM_KAITEN_90, s.rotation);

    // Only flip 1 checks the first item; every other value checks the second.
    radio(m, IDM_HANTEN, IDM_HANTEN_NASI, s.flip == 1 ? IDM_HANTEN : IDM_HANTEN_NASI);

    // With no guide window the off item is checked whatever guide holds. Otherwise guide 0..3
    // counts from IDM_IMAGE_ON, so 2 checks IDM_IMAGE_GUIDE_SHIFT, and other values leave the
    // group alone.
    if (!s.guide_window) radio(m, IDM_IMAGE_ON, IDM_IMAGE_OFF, IDM_IMAGE_OFF);
    else if (s.guide >= 0 && s.guide <= 3) radio(m, IDM_IMAGE_ON, IDM_IMAGE_OFF, IDM_IMAGE_ON + s.guide);

    if (s.back_type >= IDM_BACK_RGB && s.back_type <= IDM_BACK_IMG_CEN)
        radio(m, IDM_BACK_RGB, IDM_BACK_IMG_CEN, s.back_type);

    // show_picture must be exactly 1 for the picture to count as shown; then show_picture_lines 1
    // picks the item with lines.
    const int gazou = s.show_picture != 1 ? IDM_BACK_IMG_OFF
                      : s.show_picture_lines == 1 ? IDM_BACK_IMG_LINE
                                               : IDM_BACK_IMG_ON;
    radio(m, IDM_BACK_IMG_ON, IDM_BACK_IMG_OFF, gazou);

    radio(m, IDM_SOUND_ON, IDM_SOUND_OFF, s.sound ? IDM_SOUND_ON : IDM_SOUND_OFF);

    // Each language command is asked for its setting and compared with s.language. When none
    // matches, the group keeps its marks.
    for (int id = IDM_LANG_AUTO; id <= IDM_LANG_LAST; ++id)
        if (language_of_command(id) == s.language) radio(m, IDM_LANG_AUTO, IDM_LANG_LAST, id);
    // The board shows 100 % for a stored zoom that is no step, and the menu says so.
    radio(m, IDM_ZOOM_FIRST, IDM_ZOOM_LAST, IDM_ZOOM_FIRST + position_in(kZoomSteps, usable_zoom(s.zoom)));

    trace_line("MAIN", "menu_check end\n");
}
