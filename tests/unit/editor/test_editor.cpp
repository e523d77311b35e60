// The edge-shape editor: which press picks what, what a drag stores, and the file it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "editor/editor.h"
#include "settings/textfile.h"

// Shape points in failure messages as {x,y}, as the settings file writes them.
void PrintTo(const Settings::Pt& p, std::ostream* os) { *os << '{' << p.x << ',' << p.y << '}'; }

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
        {"the first movable point", {134, 98}, 1},  // (24, -12)
        {"the last movable point", {301, 98}, 8},   // (191, -12)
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

// A point dragged onto a line's text: a press there picks the point and chooses that line, and the
// drag then moves the point of the same number on the chosen line (found by fuzz_shapes).
TEST(EditorPress, APointOnALinesTextPicksThePointAndTheLine) {
    Editor e;
    e.settings.line[0][3] = {340, -5};  // client (450, 105): the text of line 3
    EXPECT_TRUE(editor_press(e, Point{450, 105}));
    EXPECT_EQ(e.selected, 3);
    EXPECT_EQ(e.current_line, 3);
    EXPECT_TRUE(editor_move(e, Point{300, 200}));
    EXPECT_EQ(e.settings.line[3][3], (Settings::Pt{190, 90}));
    EXPECT_EQ(e.settings.line[0][3], (Settings::Pt{340, -5}));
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
    EXPECT_FALSE(editor_move(e, Point{200, 180})) << "no change, no redraw";
    editor_move(e, Point{150, 100});
    editor_release(e);
    EXPECT_FALSE(editor_move(e, Point{10, 10}));
    EXPECT_EQ(e.settings.line[1][4], (Settings::Pt{40, -10}));
    EXPECT_EQ(e.settings.line[0], Settings().line[0]) << "other lines stay";
}

// The window follows a held button beyond its edges: the point stops at the edge of the grid it
// is drawn on (client 110..326 x 2..218), where it can be picked again and the piece cut with it
// keeps its whole curve.
TEST(EditorDrag, APointDraggedBeyondTheGridStopsAtItsEdge) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        Point to;
        Settings::Pt want;
    } const cases[] = {
        {"left", {-571, 150}, {0, 40}},
        {"right", {900, 150}, {216, 40}},
        {"top", {200, -40}, {90, -108}},
        {"bottom", {200, 578}, {90, 108}},
        {"below and left, as the issue's drag", {-571, 578}, {0, 108}},
        {"above and right", {5000, -5000}, {216, -108}},
        {"the ends of the int range", {kMin, kMax}, {0, 108}},
        {"the other ends", {kMax, kMin}, {216, -108}},
        {"on the edges themselves", {326, 2}, {216, -108}},
        {"one inside the edges", {111, 217}, {1, 107}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        editor_press(e, edit_point(e, 4));
        ASSERT_EQ(e.selected, 4);
        EXPECT_TRUE(editor_move(e, c.to));
        EXPECT_EQ(e.settings.line[0][4], c.want);
        const Point p = edit_point(e, 4);
        editor_release(e);
        editor_press(e, p);
        EXPECT_EQ(e.selected, 4) << "picked again where it stopped";
    }
}

// Ctrl+Z takes back one drag after the other, each with the line it was on.
TEST(EditorUndo, EachDragThatMovedIsTakenBackInTurn) {
    const Settings defaults;
    Editor e;
    EXPECT_FALSE(editor_changed(e));
    EXPECT_FALSE(editor_undo(e)) << "nothing to take back at the start";
    auto drag = [&e](int line, int point, std::initializer_list<Point> to) {
        editor_press(e, Point{450, 20 * (line + 2) + 5});
        editor_press(e, edit_point(e, point));
        ASSERT_EQ(e.selected, point);
        for (const Point p : to) editor_move(e, p);
        editor_release(e);
    };
    drag(0, 4, {{170, 150}, {200, 180}});        // one step however many moves
    drag(2, 1, {});                               // a press without a move: no step
    drag(2, 2, {{250, 100}, edit_point(e, 2)});  // away and back to where it was (line 2 is shown)
    EXPECT_EQ(e.undo.size(), 1u) << "a drag back to its start leaves no step";
    drag(2, 1, {{130, 90}});
    drag(0, 4, {{210, 190}});
    ASSERT_EQ(e.undo.size(), 3u);
    EXPECT_TRUE(editor_changed(e));

    ASSERT_TRUE(editor_undo(e));
    EXPECT_EQ(e.settings.line[0][4], (Settings::Pt{90, 70}));
    EXPECT_EQ(e.current_line, 0);
    ASSERT_TRUE(editor_undo(e));
    EXPECT_EQ(e.settings.line[2][1], defaults.line[2][1]);
    EXPECT_EQ(e.current_line, 2) << "the line of the step taken back is shown";
    EXPECT_TRUE(editor_changed(e));
    ASSERT_TRUE(editor_undo(e));
    EXPECT_EQ(e.settings.line, defaults.line);
    EXPECT_EQ(e.current_line, 0);
    EXPECT_FALSE(editor_changed(e));
    EXPECT_FALSE(editor_undo(e));
}

// Ctrl+Z while the button is still held takes back the drag in progress and ends it, so the
// pointer does not pull the point away again; shapes dragged away and back are unchanged.
TEST(EditorUndo, UndoDuringADragEndsItAndADragBackIsNoChange) {
    const Settings defaults;
    Editor e;
    editor_press(e, edit_point(e, 5));
    editor_move(e, Point{250, 150});
    ASSERT_TRUE(editor_undo(e));
    EXPECT_EQ(e.selected, -1);
    EXPECT_FALSE(editor_move(e, Point{260, 160}));
    EXPECT_EQ(e.settings.line, defaults.line);

    const Point home = edit_point(e, 5);
    editor_press(e, home);
    editor_move(e, Point{250, 150});
    editor_release(e);
    EXPECT_TRUE(editor_changed(e));
    editor_press(e, Point{250, 150});
    editor_move(e, home);
    editor_release(e);
    EXPECT_FALSE(editor_changed(e)) << "the shapes are those of the start";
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

// A file that read nineteen points of a line and then set line_num to 10: the editor writes ten
// points of each line, so the points beyond them come back as (0,0) (found by fuzz_shapes).
TEST(EditorFile, OnlyTheLineNumPointsOfALineAreWritten) {
    Editor e;
    TextFile f;
    f.set_bytes("line_num 19\nline 0 {0,0} {1,1} {2,2} {3,3} {4,4} {5,5} {6,6} {7,7} {8,8} {9,9} {10,10} {11,11}\n"
                "line_num 10\n");
    read_settings(e.settings, f);
    ASSERT_EQ(editor_refusal(e.settings), "");
    EXPECT_EQ(e.settings.line[0][11], (Settings::Pt{11, 11}));
    const std::string text = settings_text(e.settings);
    EXPECT_NE(text.find("\nline 0 {0,0} {1,1} {2,2} {3,3} {4,4} {5,5} {6,6} {7,7} {8,8} {9,9}\n"), std::string::npos);
    TextFile back;
    back.set_bytes(text);
    Settings again;
    read_settings(again, back);
    for (int j = 0; j < kEditPoints; ++j) EXPECT_EQ(again.line[0][size_t(j)], e.settings.line[0][size_t(j)]) << j;
    EXPECT_EQ(again.line[0][10], (Settings::Pt{0, 0}));
    EXPECT_EQ(again.line[0][11], (Settings::Pt{0, 0}));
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

// Whether a black pixel lies within one pixel of (x, y): a drawn curve passes there.
bool black_near(const BitMap& bm, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (bm.get_pixel(x + dx, y + dy) == rgb(0, 0, 0)) return true;
    return false;
}

// The outline of the piece goes through the curve's points on all four sides, and the ellipse
// around the current line's text moves with the choice. Line 1 by default: (0,0) (24,-12)
// (119,-23) (79,24) (64,78) (172,80) (150,24) (120,-23) (191,-12) (216,0); its middle segment
// passes at a half through ((79,24) + 3 (64,78) + 3 (172,80) + (150,24)) / 8 = (117, 65).
TEST(EditorPaint, TheOutlineAndTheLinesEllipseAreDrawn) {
    Editor e;
    editor_press(e, Point{450, 65});
    ASSERT_EQ(e.current_line, 1);
    BitMap bm(0, kEditorWidth, kEditorHeight, "T", 1);
    editor_paint(e, bm);
    struct Place {
        const char* name;
        int x, y;
        bool black;
    } const places[] = {
        // The copy on the bottom side, (110 + x, 326 - y): below the grid nothing else is black.
        {"bottom: where segments meet, (79,24)", 189, 302, true},
        {"bottom: the middle of the tab", 227, 261, true},
        {"bottom: the piece's corner", 110, 326, true},
        // The copy on the right side, (326 - y, 110 + x).
        {"right: the middle of the tab", 261, 227, true},
        {"right: where segments meet, (150,24)", 302, 260, true},
        {"inside the piece, off every curve", 230, 300, false},
        {"inside the piece, off every curve, further up", 200, 240, false},
        // The ellipse from (400, 60) to (505, 80): its left and right ends at mid-height.
        {"the current line's ellipse, left end", 401, 70, true},
        {"the current line's ellipse, right end", 503, 70, true},
        {"no ellipse at another line's text", 401, 50, false},
        {"no ellipse at another line's text, right", 503, 90, false},
    };
    for (const Place& p : places) EXPECT_EQ(black_near(bm, p.x, p.y), p.black) << p.name;

    // Point 4 dragged down by 20: the bottom tab's middle goes up by 3/8 of that (to 253), the
    // ellipse stays with line 1.
    editor_press(e, edit_point(e, 4));
    editor_move(e, Point{edit_point(e, 4).x, edit_point(e, 4).y + 20});
    editor_release(e);
    editor_paint(e, bm);
    EXPECT_FALSE(black_near(bm, 227, 261)) << "the old curve is gone";
    EXPECT_TRUE(black_near(bm, 227, 253));
    EXPECT_TRUE(black_near(bm, 401, 70));
}

// Shape lines with numbers far beyond the editing square: the reader keeps the old value of a
// coordinate beyond ten squares (and of what follows it in the word), so the editor draws, picks
// and drags within small sums; a drag to the ends of the int range is held at the reach, and
// what the editor writes reads back the same.
TEST(EditorHostileShapes, FarPointsKeepTheirValueAndTheEditorDrawsAndDragsSafely) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    const Settings defaults;
    struct Case {
        const char* name;
        const char* text;
        int line;
        int point;
        Settings::Pt want;
    } const cases[] = {
        {"the issue's point", "line 0 {0,0} {2147483647,-12}\n", 0, 1, defaults.line[0][1]},
        {"y at the lower end of 32 bits", "line 0 {0,0} {30,-2147483648}\n", 0, 1, {30, -12}},
        {"x at the lower end of 32 bits", "line 1 {0,0} {24,-12} {-2147483648,5}\n", 1, 2, defaults.line[1][2]},
        {"x one beyond the reach", "line 2 {0,0} {35,0} {132,-26} {2161,0}\n", 2, 3, defaults.line[2][3]},
        {"y one beyond the reach", "line 3 {0,0} {24,-12} {112,-4} {81,24} {7,-2161}\n", 3, 4, {7, 86}},
        {"an end point beyond the reach", "line 0 {-2147483648,2147483647}\n", 0, 0, {0, 0}},
        {"points at the reach are taken", "line 1 {0,0} {24,-12} {119,-23} {79,24} {64,78} {2160,-2160}\n", 1, 5,
         {2160, -2160}},
        {"beyond 32 bits", "line 2 {0,0} {35,0} {132,-26} {92,23} {79,77} {168,78} {99999999999,1}\n", 2, 6,
         defaults.line[2][6]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        TextFile f;
        f.set_bytes(c.text);
        read_settings(e.settings, f);
        EXPECT_EQ(e.settings.line[size_t(c.line)][size_t(c.point)], c.want);
        e.current_line = c.line;
        BitMap screen(0, kEditorWidth, kEditorHeight, "T", 1);
        editor_paint(e, screen);
        // Every point of the line can be picked where it is drawn, and dragged to the ends of
        // the int range, where it is held at the corners of the grid.
        for (int i = 1; i < kEditPoints - 1; ++i) {
            e.selected = -1;
            editor_press(e, edit_point(e, i));
            ASSERT_GE(e.selected, 1);
            for (const Point p : {Point{kMax, kMin}, Point{kMin, kMax}, Point{kMin, kMin}}) {
                EXPECT_TRUE(editor_move(e, p));
                const Settings::Pt got = e.settings.line[size_t(c.line)][size_t(e.selected)];
                EXPECT_EQ(got, (Settings::Pt{p.x == kMax ? 216 : 0, p.y == kMax ? 108 : -108}));
                editor_paint(e, screen);
            }
            editor_release(e);
        }
        for (const Point p : {Point{kMax, kMax}, Point{kMin, kMin}, Point{450, kMin}, Point{450, kMax}})
            editor_press(e, p);
        TextFile back;
        const std::string text = settings_text(e.settings);
        back.set_bytes(text);
        Settings again;
        read_settings(again, back);
        EXPECT_EQ(again.line, e.settings.line);
    }
}

// A record that did not come from the reader (a program's own) is drawn and picked within the
// same reach.
TEST(EditorHostileShapes, PointsBeyondTheReachAreDrawnAtIt) {
    Editor e;
    e.settings.line[0][2] = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    EXPECT_EQ(edit_point(e, 2), (Point{110 + 2160, 110 - 2160}));
    BitMap screen(0, kEditorWidth, kEditorHeight, "T", 1);
    editor_paint(e, screen);
    editor_press(e, Point{110 + 2160, 110 - 2160});
    EXPECT_EQ(e.selected, 2);
}

}  // namespace
