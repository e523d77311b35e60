// The menu table, the run-time "Web" and tray items, and the check marks menu_check computes.
#include <gtest/gtest.h>

#include "base/messages.h"
#include "shell/menu.h"

namespace {
// Gives one pair of text and id per item at this level; sub-items of a popup are not entered.
std::vector<std::pair<std::string, int>> texts_and_ids(const std::vector<MenuNode>& items) {
    std::vector<std::pair<std::string, int>> out;
    for (const MenuNode& n : items) out.emplace_back(n.text, n.id);
    return out;
}
// Every command number reachable in the bar, in menu order.
void collect_ids(const std::vector<MenuNode>& items, std::vector<int>& out) {
    for (const MenuNode& n : items) {
        if (n.kind == MenuKind::command) out.push_back(n.id);
        if (n.kind == MenuKind::popup) collect_ids(n.items, out);
    }
}
}  // namespace

// The shape has one token per File item: the command id, "-" for a separator, or "[text]" for a
// popup. This fixes both the order and the place of the export popup between 204 and 209.
TEST(MenuTable, FileMenuHoldsItsCommandsSeparatorsAndExportPopupInOrder) {
    const std::vector<MenuNode> bar = main_menu();
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].text, "ﾌｧｲﾙ(&F)");
    EXPECT_EQ(bar[1].text, "設定(&O)");
    std::vector<std::string> shape;
    for (const MenuNode& n : bar[0].items)
        shape.push_back(n.kind == MenuKind::separator ? "-" : n.kind == MenuKind::popup ? "[" + n.text + "]" : std::to_string(n.id));
    EXPECT_EQ(shape, (std::vector<std::string>{"200", "201", "253", "-", "202", "-", "203", "204", "-",
                                               "[BMPで保存]", "-", "209", "-", "210"}));
    EXPECT_EQ(bar[0].items[0].text, "開く...\tCtrl+O");
    EXPECT_EQ(bar[0].items.back().text, "終了\tCtrl+X");
}

// Both lists are sorted before comparison, so menu order does not matter. A command listed twice
// makes the sorted list longer and fails the test. The expected set is 200 to 250, 253, 254 and
// 266 to 272, which is 60 ids.
TEST(MenuTable, EveryCommandNumberAppearsOnceAndAcceleratorsNameMenuCommands) {
    std::vector<int> ids;
    collect_ids(main_menu(), ids);
    std::vector<int> expected;
    for (int id = 200; id <= 210; ++id) expected.push_back(id);
    for (int id = 211; id <= 250; ++id) expected.push_back(id);
    expected.push_back(253);
    expected.push_back(254);
    for (int id = 266; id <= 272; ++id) expected.push_back(id);
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> want = expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
    // Every entry in kAccelerators must name a command that find_command can reach in the bar, so
    // no shortcut points at a missing item.
    const std::vector<MenuNode> bar = main_menu();
    for (const Accelerator& a : kAccelerators) EXPECT_NE(find_command(bar, a.id), nullptr);
}

// The settings popups are found by index, so these positions are part of what is tested. Items are
// 0 for pieces, 1 for stretch, 2 for zoom and 7 for background.
TEST(MenuTable, SettingsPopupsByPositionAndTheBackgroundNesting) {
    const std::vector<MenuNode> bar = main_menu();
    const MenuNode& settings = bar[1];
    std::vector<std::string> names;
    for (const MenuNode& n : settings.items) names.push_back(n.kind == MenuKind::separator ? "-" : n.text);
    EXPECT_EQ(names, (std::vector<std::string>{"ﾋﾟｰｽ", "画像伸縮", "表示倍率", "回転", "裏返し", "-", "ガイド表示", "背景",
                                               "効果音"}));
    EXPECT_EQ(texts_and_ids(settings.items[2].items),
              (std::vector<std::pair<std::string, int>>{
                  {"25%", 266}, {"33%", 267}, {"50%", 268}, {"67%", 269}, {"100%", 270}, {"150%", 271}, {"200%", 272}}));
    // The background popup has six items. A separator at index 3 comes before the backdrop popup
    // (246 to 248) and then the clipboard-background command.
    const MenuNode& back = settings.items[7];
    ASSERT_EQ(back.items.size(), 6u);
    EXPECT_EQ(back.items[3].kind, MenuKind::separator);
    EXPECT_EQ(back.items[4].text, "完成画像");
    EXPECT_EQ(texts_and_ids(back.items[4].items),
              (std::vector<std::pair<std::string, int>>{{"表示する", 246}, {"画像＋線", 247}, {"表示しない", 248}}));
    EXPECT_EQ(back.items[5].id, IDM_CLIP_BACK);
    EXPECT_EQ(settings.items[0].items[5].text, "100ﾋﾟｰｽ");
    EXPECT_EQ(settings.items[1].items[0].text, "伸縮なし");
}

// Each group maps only its own id range. For example, 224 is the first stretch id and has no piece
// count, and zoom covers only 266 to 272, so 265 and 273 give nullopt.
TEST(MenuValues, CommandsMapToTheirCountsAndSizes) {
    EXPECT_EQ(piece_count_of(211), 4);
    EXPECT_EQ(piece_count_of(216), 100);
    EXPECT_EQ(piece_count_of(223), 600);
    EXPECT_EQ(piece_count_of(224), std::nullopt);
    EXPECT_EQ(piece_count_of(210), std::nullopt);
    EXPECT_EQ(stretch_of(224), 0);
    EXPECT_EQ(stretch_of(233), 1000);
    EXPECT_EQ(stretch_of(234), std::nullopt);
    EXPECT_EQ(zoom_of(266), 25);
    EXPECT_EQ(zoom_of(269), 67);
    EXPECT_EQ(zoom_of(272), 200);
    EXPECT_EQ(zoom_of(265), std::nullopt);
    EXPECT_EQ(zoom_of(273), std::nullopt);
}

// The list stops at the first empty entry, so "c.txt" is dropped. "none" is skipped, but the ids
// keep the slot number: "b.txt" in slot 2 gets 62478, two above the 62476 of slot 0.
TEST(WebMenu, EntriesUpToTheFirstEmptyOneWithNoneSkipped) {
    Settings s;
    s.web = {"a.txt", "none", "b.txt", "", "c.txt", "", "", "", "", ""};
    EXPECT_EQ(texts_and_ids(web_menu_items(s)),
              (std::vector<std::pair<std::string, int>>{{"a.txt", 62476}, {"b.txt", 62478}}));

    s.web.fill("none");
    EXPECT_TRUE(web_menu_items(s).empty());

    // With all ten slots filled, the tenth item takes IDM_WEB_LAST, so the slots fill the whole id
    // range.
    Settings all;
    for (int i = 0; i < 10; ++i) all.web[size_t(i)] = "w" + std::to_string(i);
    auto items = web_menu_items(all);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.back().id, int(IDM_WEB_LAST));
}

// Default settings give three top-level menus; the third is Web, holding three items, led by the
// Japanese guide.
TEST(WebMenu, DefaultsGiveThreeItemsAndTheTrayCommandGoesBeforeWeb) {
    Settings s;
    std::vector<MenuNode> bar = menu_bar(s);
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[2].text, "Web");
    ASSERT_EQ(bar[2].items.size(), 3u);
    EXPECT_EQ(bar[2].items[0].text, "お読みください.txt");

    // Setting tray to 1 inserts a plain command, not a popup, at index 2 and moves Web to index 3.
    s.tray = 1;
    bar = menu_bar(s);
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[2].kind, MenuKind::command);
    EXPECT_EQ(bar[2].text, "トレイを追加");
    EXPECT_EQ(bar[2].id, IDM_TRAY_ADD);
    EXPECT_EQ(bar[3].text, "Web");
}

// The checked command of the group that holds `first`, or 0 when none is checked.
static int checked_in(const MenuMarks& m, int first, int last) {
    int found = 0;
    for (int id = first; id <= last; ++id)
        if (m.count(id)) {
            EXPECT_EQ(found, 0) << "two marks in " << first << ".." << last;
            found = id;
        }
    return found;
}

// Each case changes only the fields of one group and checks only that group's range against the
// expected id, where 0 means no mark.
TEST(MenuCheck, MarksFollowTheSettings) {
    struct Case {
        const char* name;
        void (*set)(Settings&);
        int first, last, want;
    } cases[] = {
        {"piece 4", [](Settings& s) { s.piece_num = 4; }, 211, 223, 211},
        {"piece 600", [](Settings& s) { s.piece_num = 600; }, 211, 223, 223},
        {"piece not listed", [](Settings& s) { s.piece_num = 1000; }, 211, 223, 0},
        {"stretch 0", [](Settings& s) { s.stretch_size = 0; }, 224, 233, 224},
        {"stretch 1000", [](Settings& s) { s.stretch_size = 1000; }, 224, 233, 233},
        {"stretch not listed", [](Settings& s) { s.stretch_size = 4000; }, 224, 233, 0},
        {"kaiten free", [](Settings& s) { s.rotation = 234; }, 234, 236, 234},
        {"kaiten 90", [](Settings& s) { s.rotation = 236; }, 234, 236, 236},
        {"hanten on", [](Settings& s) { s.flip = 1; }, 237, 238, 237},
        {"hanten off", [](Settings& s) { s.flip = 0; }, 237, 238, 238},
        {"guide 1", [](Settings& s) { s.guide_window = 1; s.guide = 1; }, 239, 242, 240},
        {"image off, guide 2", [](Settings& s) { s.guide_window = 0; s.guide = 2; }, 239, 242, 242},
        {"back colour", [](Settings& s) { s.back_type = 243; }, 243, 245, 243},
        {"back centred", [](Settings& s) { s.back_type = 245; }, 243, 245, 245},
        {"backdrop shown", [](Settings& s) { s.show_picture = 1; s.show_picture_lines = 0; }, 246, 248, 246},
        {"backdrop lines", [](Settings& s) { s.show_picture = 1; s.show_picture_lines = 1; }, 246, 248, 247},
        {"backdrop off", [](Settings& s) { s.show_picture = 0; s.show_picture_lines = 1; }, 246, 248, 248},
        {"sound on", [](Settings& s) { s.sound = 1; }, 249, 250, 249},
        {"sound off", [](Settings& s) { s.sound = 0; }, 249, 250, 250},
        {"zoom 33", [](Settings& s) { s.zoom = 33; }, 266, 272, 267},
        {"zoom 200", [](Settings& s) { s.zoom = 200; }, 266, 272, 272},
        // The board shows 100 % for a zoom that is no step, and the menu says so.
        {"zoom not a step", [](Settings& s) { s.zoom = 40; }, 266, 272, 270},
    };
    // Fresh Settings and fresh marks per case, so no mark carries over from an earlier case.
    for (const Case& c : cases) {
        Settings s;
        c.set(s);
        MenuMarks m;
        menu_check(s, m);
        EXPECT_EQ(checked_in(m, c.first, c.last), c.want) << c.name;
    }
}

// The same marks object is passed to menu_check twice, to show which groups keep an earlier mark
// when the new value names no item.
TEST(MenuCheck, ValuesOutsideAGroupKeepOrDropTheOldMark) {
    Settings s;
    s.rotation = 234;
    s.back_type = 245;
    s.piece_num = 50;
    MenuMarks m;
    // First pass: this marks rotation 234, background 245 and the 50-piece item.
    menu_check(s, m);

    // Rotation and background values that name no item leave the marks as they were.
    s.rotation = 999;
    s.back_type = 1;
    // A piece count outside the list clears the group rather than keep a stale mark.
    s.piece_num = 37;
    // The rotation and background marks stay at 234 and 245, while the piece group, with 37 not in
    // its list, is left empty.
    menu_check(s, m);
    EXPECT_EQ(checked_in(m, 234, 236), 234);
    EXPECT_EQ(checked_in(m, 243, 245), 245);
    EXPECT_EQ(checked_in(m, 211, 223), 0);

    // A change within a group moves the mark.
    s.rotation = 235;
    s.piece_num = 100;
    menu_check(s, m);
    EXPECT_EQ(checked_in(m, 234, 236), 235);
    EXPECT_EQ(checked_in(m, 211, 223), 216);
}
