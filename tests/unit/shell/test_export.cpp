// The BMP export commands: the desk image's board-sized corner, the whole desk, the piece picked
// up last and every piece as PIECE_%03d.BMP.
#include "shell/export.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "base/write_failure.h"
#include "tests/unit/common/small_disk.h"
#include "tests/unit/common/temp_dir.h"

#include "base/messages.h"
#include "play/session.h"
#include "presentation/background.h"
#include "presentation/presenter_renderer.h"
#include "shell/menu.h"
#include "shell_fixture.h"

namespace fs = std::filesystem;

using ExportTest = ShellTest;

TEST_F(ExportTest, WithoutAPuzzleNothingIsAskedOrWritten) {
    for (int id : {IDM_BMP_SCREEN, IDM_BMP_DESK, IDM_BMP_PIECE, IDM_BMP_ALL}) commands_->run(id);
    EXPECT_TRUE(host_.dialogs.empty());
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_FALSE(fs::exists("PIECE_000.BMP"));
}

TEST_F(ExportTest, AllPiecesGoToNumberedFilesInTheGameFolderReplacingOldOnes) {
    start_game();
    ASSERT_EQ(g_->jig->pmax, 12);
    std::ofstream("PIECE_003.BMP") << "old";
    commands_->run(IDM_BMP_ALL);
    EXPECT_TRUE(host_.dialogs.empty());
    for (int i = 0; i < 12; ++i) {
        const Piece& p = *g_->jig->pg[size_t(i)].p;
        auto info = read_bmp_info(piece_file_name(i));
        ASSERT_TRUE(info) << i;
        EXPECT_EQ(info->w, p.width);
        EXPECT_EQ(info->h, p.height);
    }
    EXPECT_EQ(piece_file_name(0), "PIECE_000.BMP");
    EXPECT_EQ(piece_file_name(11), "PIECE_011.BMP");
    EXPECT_FALSE(fs::exists("PIECE_012.BMP"));
    EXPECT_EQ(commands_->export_name(), "PIECE_011.BMP");
    EXPECT_EQ(win_.cursor_depth, 1);  // every wait cursor popped again (the arrow stays)
}

TEST_F(ExportTest, ScreenTakesTheDeskImagesTopLeftAreaOfTheBoardsSizeWhereverTheViewIs) {
    start_game();
    win_.client = Rect{0, 0, 300, 200};
    g_->desk.view = Point{250, 120};
    g_->desk.image->set_pixel(0, 199, rgb(10, 20, 30));
    host_.dialog_answers = {dir_ + "/screen", dir_ + "/desk.BMP"};
    commands_->run(IDM_BMP_SCREEN);
    auto s = read_bmp_info(dir_ + "/screen.bmp");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 300);
    EXPECT_EQ(s->h, 200);
    EXPECT_EQ(s->bottom_left, 0x000A141Eu);

    commands_->run(IDM_BMP_DESK);
    auto d = read_bmp_info(dir_ + "/desk.BMP");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->w, 1000);
    EXPECT_EQ(d->h, 800);
}

TEST_F(ExportTest, LastPiecePickedUpNeedsAPickAndACancelWritesNothing) {
    start_game();
    commands_->run(IDM_BMP_PIECE);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, "どれかピースを選択してください。");
    EXPECT_EQ(host_.boxes[0].caption, "pelto");
    EXPECT_EQ(host_.boxes[0].owner, frame_.board_id());
    EXPECT_TRUE(host_.dialogs.empty());

    // Pick up the piece of entry 5 (it becomes the top entry) and put it down again.
    const Piece& p5 = *g_->jig->pg[5].p;
    const Point c{p5.cen.x - g_->desk.view.x, p5.cen.y - g_->desk.view.y};
    board_button_down(*g_, Button::left, PointerEvent{c, 1000, MK_LBUTTON});
    board_button_up(*g_, Button::left, PointerEvent{c, 2000, 0});
    const int sel = g_->session.selected;
    ASSERT_GE(sel, 0);
    const Piece& held = *g_->jig->pg[size_t(sel)].p;

    host_.dialog_answers = {std::nullopt, dir_ + "/piece"};
    commands_->run(IDM_BMP_PIECE);
    EXPECT_FALSE(fs::exists(dir_ + "/piece.bmp"));
    commands_->run(IDM_BMP_PIECE);
    auto info = read_bmp_info(dir_ + "/piece.bmp");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->w, held.width);
    EXPECT_EQ(info->h, held.height);
}

// A file that cannot be written is told with the reason and leaves nothing behind.
TEST_F(ExportTest, AFileThatCannotBeWrittenIsToldWithTheReason) {
    start_game();
    host_.dialog_answers = {dir_ + "/no/such/folder/x.bmp"};
    commands_->run(IDM_BMP_DESK);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, write_failure_text(dir_ + "/no/such/folder/x.bmp", ENOENT));
    EXPECT_EQ(host_.boxes[0].caption, "pelto 通知");
    EXPECT_EQ(host_.boxes[0].owner, frame_.frame_id());
    EXPECT_FALSE(fs::exists(dir_ + "/no"));
    EXPECT_EQ(win_.cursor_depth, 1);

    // A file the player made read-only stays as it was.
    std::ofstream("mine.bmp") << "keep";
    ::chmod("mine.bmp", 0444);
    host_.dialog_answers = {dir_ + "/mine.bmp"};
    commands_->run(IDM_BMP_DESK);
    ASSERT_EQ(host_.boxes.size(), 2u);
    EXPECT_NE(host_.boxes[1].text.find("読み取り専用のファイルです"), std::string::npos) << host_.boxes[1].text;
    EXPECT_EQ(read_bytes("mine.bmp"), "keep");
    // Asked for again, it is told again: an export the player asks for never fails quietly.
    std::ofstream("PIECE_000.BMP") << "keep";
    ::chmod("PIECE_000.BMP", 0444);
    for (size_t n : {3u, 4u}) {
        commands_->run(IDM_BMP_ALL);
        ASSERT_EQ(host_.boxes.size(), n);
        EXPECT_EQ(host_.boxes.back().text, write_failure_text("PIECE_000.BMP", EROFS));
    }
    EXPECT_EQ(read_bytes("PIECE_000.BMP"), "keep");
    EXPECT_FALSE(fs::exists("PIECE_001.BMP"));
}

// The files written so far.
static std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// 全ピース on a full disk: one message with the reason, and neither empty piece files nor
// temporary files are left.
TEST_F(ExportTest, AllPiecesOnAFullDiskStopAtTheFirstFailureWithOneMessage) {
    start_game();
    SmallDisk disk(dir_ + "/disk", 64);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    disk.fill();
    const InFolder in_disk(dir_ + "/disk");
    commands_->run(IDM_BMP_ALL);
    ASSERT_EQ(host_.boxes.size(), 1u) << host_.boxes.back().text;
    EXPECT_EQ(host_.boxes[0].text, write_failure_text("PIECE_000.BMP", ENOSPC));
    EXPECT_NE(host_.boxes[0].text.find("ディスクがいっぱいです"), std::string::npos);
    EXPECT_EQ(files_in("."), (std::vector<std::string>{".filler", ".filler2"}));
    EXPECT_EQ(win_.cursor_depth, 1);
}

// The same stop half way, where the pieces no longer fit (files limited to the size of the
// largest piece before the first larger one): the pieces written so far stay whole, the rest
// are not tried, and an old file of a later piece keeps its content.
TEST_F(ExportTest, AllPiecesStopWhereTheFilesNoLongerFit) {
    start_game();
    commands_->run(IDM_BMP_ALL);
    std::vector<uintmax_t> sizes;
    for (int i = 0; i < 12; ++i) sizes.push_back(fs::file_size(piece_file_name(i)));
    for (int i = 0; i < 12; ++i) fs::remove(piece_file_name(i));
    int stop = 1;
    while (stop < 12 && sizes[size_t(stop)] <= *std::max_element(sizes.begin(), sizes.begin() + stop)) ++stop;
    ASSERT_LT(stop, 11) << "the pieces of this puzzle shrink one after the other";
    const uintmax_t limit = *std::max_element(sizes.begin(), sizes.begin() + stop);
    std::ofstream("PIECE_011.BMP") << "old";
    host_.boxes.clear();
    {
        const FileSizeLimit fits(limit);
        commands_->run(IDM_BMP_ALL);
    }
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, write_failure_text(piece_file_name(stop), EFBIG));
    std::vector<std::string> expected{"PIECE_011.BMP", "bkimg", "data"};
    for (int i = 0; i < stop; ++i) {
        expected.push_back(piece_file_name(i));
        EXPECT_EQ(fs::file_size(piece_file_name(i)), sizes[size_t(i)]) << i;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_in("."), expected);
    EXPECT_EQ(read_bytes("PIECE_011.BMP"), "old");
}

// The colour (0x00RRGGBB) of pixel (x, y), counted from the top, of a 24-bit BMP file.
static uint32_t bmp_pixel(const std::string& file, int x, int y) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto info = read_bmp_info(file);
    if (!info) return 0xFFFFFFFFu;
    const size_t row = (size_t(info->w) * 3 + 3) / 4 * 4;
    const size_t at = 54 + size_t(info->h - 1 - y) * row + size_t(x) * 3;
    return at + 2 < b.size() ? uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 1]) << 8 | b[at] : 0xFFFFFFFFu;
}

TEST_F(ExportTest, PresenterModeRendersTheDeskAndThePiecesForTheFiles) {
    s_.use_presenter = 1;
    start_game();
    ASSERT_TRUE(presenter(*g_));
    host_.dialog_answers = {dir_ + "/desk.bmp"};
    commands_->run(IDM_BMP_DESK);
    // Every piece's centre shows the piece, not the grey single-colour background.
    int on_pieces = 0;
    for (int i = 0; i < g_->jig->pmax; ++i) {
        const Piece& p = *g_->jig->pg[size_t(i)].p;
        if (bmp_pixel(dir_ + "/desk.bmp", p.cen.x, p.cen.y) != 0x808080u) ++on_pieces;
    }
    EXPECT_EQ(on_pieces, g_->jig->pmax);

    commands_->run(IDM_BMP_ALL);
    for (int i = 0; i < g_->jig->pmax; ++i) {
        auto info = read_bmp_info(piece_file_name(i));
        ASSERT_TRUE(info) << i;
        EXPECT_GT(info->w, 0);
        // The presenter keeps the pictures: none is left behind on the pieces.
        EXPECT_FALSE(g_->jig->pg[size_t(i)].p->rot);
    }
}

// While a presenter shows the puzzle the desk image is not drawn into (it takes no memory then);
// it is brought up to date for an export, and a puzzle drawn into it later starts on the
// background as it is by then, not as it was when the presenter took over.
TEST_F(ExportTest, PresenterModeLeavesTheDeskImageAloneUntilSomethingNeedsIt) {
    s_.use_presenter = 1;
    start_game();
    ASSERT_TRUE(presenter(*g_));
    EXPECT_EQ(g_->desk.shown(), g_->desk.back.get());

    // A new background colour while the presenter plays.
    s_.back_color = rgb(10, 20, 30);
    render_background(*g_, true);
    EXPECT_EQ(g_->desk.shown(), g_->desk.back.get());
    // A desk point that no piece covers.
    auto bare = [this] {
        for (int y = 0; y < g_->desk.desk_h; y += 7)
            for (int x = 0; x < g_->desk.desk_w; x += 7) {
                bool covered = false;
                for (int i = 0; i < g_->jig->pmax && !covered; ++i) {
                    const Rect& r = g_->jig->pg[size_t(i)].p->R;
                    covered = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                }
                if (!covered) return Point{x, y};
            }
        return Point{-1, -1};
    };
    const Point b = bare();
    ASSERT_GE(b.x, 0);
    host_.dialog_answers = {dir_ + "/desk.bmp"};
    commands_->run(IDM_BMP_DESK);
    EXPECT_EQ(bmp_pixel(dir_ + "/desk.bmp", b.x, b.y), 0x0A141Eu);

    // The next puzzle is drawn into the desk image: it starts on the new colour.
    s_.use_presenter = 0;
    ASSERT_TRUE(start_new_puzzle(*g_, "data/pic.bmp", false));
    run_posted();
    ASSERT_TRUE(g_->in_play());
    ASSERT_FALSE(presenter(*g_));
    EXPECT_EQ(g_->desk.shown(), g_->desk.image.get());
    const Point b2 = bare();
    ASSERT_GE(b2.x, 0);
    EXPECT_EQ(g_->desk.image->row(b2.y)[b2.x], 0x0A141Eu);
}
