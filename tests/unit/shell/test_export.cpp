// The BMP export commands: the desk image's board-sized corner, the whole desk, the piece picked
// up last and every piece as PIECE_%03d.BMP.
#include "shell/export.h"

#include "play/messages.h"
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
        EXPECT_EQ(info->w, p.rot->width());
        EXPECT_EQ(info->h, p.rot->height());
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
    const BitMap& rot = *g_->jig->pg[size_t(sel)].p->rot;

    host_.dialog_answers = {std::nullopt, dir_ + "/piece"};
    commands_->run(IDM_BMP_PIECE);
    EXPECT_FALSE(fs::exists(dir_ + "/piece.bmp"));
    commands_->run(IDM_BMP_PIECE);
    auto info = read_bmp_info(dir_ + "/piece.bmp");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->w, rot.width());
    EXPECT_EQ(info->h, rot.height());
}

TEST_F(ExportTest, AFileThatCannotBeCreatedIsPassedOverQuietly) {
    start_game();
    host_.dialog_answers = {dir_ + "/no/such/folder/x.bmp"};
    commands_->run(IDM_BMP_DESK);
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_FALSE(fs::exists(dir_ + "/no"));
    EXPECT_EQ(win_.cursor_depth, 1);
}
