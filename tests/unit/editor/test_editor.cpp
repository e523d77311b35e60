// The edge-shape editor: which press picks what, what a drag stores, and the file it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/editor.h"

namespace {

TEST(EditorPress, TheLowestPointWithinFourPixelsOnBothAxesIsPicked) {
    Editor e;
    auto& line = e.settings.line[0];
    line[2] = {50, 50};  // client (160, 160)
    line[3] = {53, 52};  // client (163, 162)
    line[5] = {90, 10};  // client (200, 120)
    struct Case {
        const char* name;
        Point press;
        int selected;
    } const cases[] = {
        {"within reach of points 2 and 3: point 2", {162, 161}, 2},
        {"within reach of point 3 only", {167, 165}, 3},
        {"four pixels off on both axes still picks", {204, 124}, 5},
        {"five pixels off on one axis misses", {205, 120}, -1},
        {"point 0 is drawn but never picked", {110, 110}, -1},
        {"point 9 is drawn but never picked", {326, 110}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.selected = -1;
        editor_press(e, c.press);
        EXPECT_EQ(e.selected, c.selected);
    }
}

TEST(EditorPress, TheTextBandChoosesTheLine) {
    struct Case {
        Point press;
        int line;     // the current line afterwards (it was 2)
        bool redraw;  // a press in the text band redraws, elsewhere not
    } const cases[] = {
        {{401, 40}, 0, true},  {{504, 59}, 0, true},  {{450, 60}, 1, true}, {{450, 100}, 3, true},
        {{450, 119}, 3, true}, {{450, 20}, 2, true},  {{450, 39}, 2, true}, {{450, 5}, 2, true},
        {{450, 120}, 2, true}, {{400, 50}, 2, false}, {{505, 50}, 2, false}, {{300, 50}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press.x << "," << c.press.y);
        Editor e;
        e.current_line = 2;
        EXPECT_EQ(editor_press(e, c.press), c.redraw);
        EXPECT_EQ(e.current_line, c.line);
    }
}

TEST(EditorDrag, APointFollowsThePointerUntilTheRelease) {
    Editor e;
    editor_press(e, Point{450, 60});  // line 1 ("  ライン２")
    ASSERT_EQ(e.current_line, 1);
    const Point p4 = edit_point(e, 4);
    editor_press(e, p4);
    ASSERT_EQ(e.selected, 4);
    EXPECT_TRUE(editor_move(e, Point{200, 180}));
    EXPECT_EQ(e.settings.line[1][4], (Settings::Pt{90, 70}));
    // No limit applies to where a point goes.
    editor_move(e, Point{-500, 2000});
    EXPECT_EQ(e.settings.line[1][4], (Settings::Pt{-610, 1890}));
    editor_release(e);
    EXPECT_FALSE(editor_move(e, Point{10, 10}));
    EXPECT_EQ(e.settings.line[1][4], (Settings::Pt{-610, 1890}));
    EXPECT_EQ(e.settings.line[0], Settings().line[0]) << "other lines stay";
}

TEST(EditorFile, TheDraggedPointIsWrittenInTheRowOfItsLine) {
    const auto dir = std::filesystem::temp_directory_path() / "pelto_editor_test";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "PELTORC.TXT").string();
    std::ofstream(file) << "# a comment\nline_num 10\nunknown_key 5\n";
    Editor e;
    load_settings(e.settings, file);
    editor_press(e, Point{450, 60});
    editor_press(e, edit_point(e, 4));
    editor_move(e, Point{200, 180});
    ASSERT_EQ(save_settings(e.settings, file), 1);

    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, settings_text(e.settings)) << "the writer's format: comments and unknown keys go";
    const size_t row = text.find("line 1 ");
    ASSERT_NE(row, std::string::npos);
    const std::string line1 = text.substr(row, text.find('\n', row) - row);
    EXPECT_NE(line1.find("{79,24} {90,70} {172,80}"), std::string::npos) << line1;
    Settings back;
    load_settings(back, file);
    EXPECT_EQ(back.line[1][4], (Settings::Pt{90, 70}));
    std::filesystem::remove_all(dir);
}

TEST(EditorFile, OnlyLinesOfTenPointsAreEdited) {
    Settings s;
    EXPECT_EQ(editor_refusal(s), "");
    s.line_num = 13;
    EXPECT_NE(editor_refusal(s).find("line_num"), std::string::npos);
}

// The picture: the points sit where the drawing puts them, black on the curve and red the
// control points, and the preview of cut pieces changes with the shape.
TEST(EditorPaint, PointsAndPreviewFollowTheShape) {
    Editor e;
    BitMap a(0, kEditorWidth, kEditorHeight, "T", 1), b(0, kEditorWidth, kEditorHeight, "T", 1);
    editor_paint(e, a);
    for (int i = 1; i < kEditPoints - 1; ++i) {
        const Point p = edit_point(e, i);
        EXPECT_EQ(a.get_pixel(p.x + 1, p.y - 1), i % 3 == 0 ? rgb(0, 0, 0) : rgb(255, 0, 0)) << i;
    }
    auto preview_differs = [&] {
        for (int y = kPreviewArea.top; y < kPreviewArea.bottom; ++y)
            for (int x = kPreviewArea.left; x < kPreviewArea.right; ++x)
                if (a.get_pixel(x, y) != b.get_pixel(x, y)) return true;
        return false;
    };
    editor_paint(e, b);
    EXPECT_FALSE(preview_differs()) << "the same shapes give the same preview";
    editor_press(e, edit_point(e, 4));
    editor_move(e, Point{edit_point(e, 4).x, edit_point(e, 4).y + 30});
    editor_paint(e, b);
    EXPECT_TRUE(preview_differs());
}

}  // namespace
