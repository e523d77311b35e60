// The four file dialogs: what each shows, the extension rules, the picture folder following the
// chosen picture, and the buffer after a cancel.
#include "shell/dialogs.h"

#include "shell_fixture.h"

TEST(DialogRules, ExtensionIsAppendedUnlessTheNameEndsInItInAnyCase) {
    struct Case { const char* name; const char* ext; const char* want; } cases[] = {
        {"picture1", ".bmp", "picture1.bmp"},
        {"shot.BMP", ".bmp", "shot.BMP"},
        {"shot.bmp", ".bmp", "shot.bmp"},
        {"shot.Bmp", ".bmp", "shot.Bmp"},
        {"shot.bmp.old", ".bmp", "shot.bmp.old.bmp"},
        {"a.b", ".bmp", "a.b.bmp"},           // shorter than five: always appended
        {".bmp", ".bmp", ".bmp.bmp"},         // four bytes are still too short
        {"x.bmp", ".bmp", "x.bmp"},
        {"save1", ".txt", "save1.txt"},
        {"SAVE1.TXT", ".txt", "SAVE1.TXT"},
        {"/d/save.bmp", ".txt", "/d/save.bmp.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(with_extension(c.name, c.ext), c.want) << c.name;
}

TEST(DialogRules, FolderOfAPath) {
    EXPECT_EQ(folder_of("/Pictures/Trip/sea.jpg"), "/Pictures/Trip");
    EXPECT_EQ(folder_of("C:\\Pictures\\Trip\\sea.jpg"), "C:\\Pictures\\Trip");
    EXPECT_EQ(folder_of("/sea.jpg"), "/");
    EXPECT_EQ(folder_of("sea.jpg"), "sea.jpg");
}

TEST(DialogRules, EachDialogShowsItsFiltersTitleFolderAndChecks) {
    Settings s;
    s.picture_dir = "pics";
    struct Case {
        FileDialogKind kind;
        bool save, must_exist;
        std::vector<std::string> filters;
        int initial;
    } cases[] = {
        // The last filter, every picture the game reads, is chosen first.
        {FileDialogKind::picture, false, true,
         {"ビットマップ(*.bmp)=*.bmp", "ｊｐｅｇ(*.jpg)=*.jpg;*.jpeg",
          "その他の画像(*.png *.webp *.gif *.tif *.heic *.avif)=*.png;*.webp;*.gif;*.tif;*.tiff;*.heic;*.heif;*.avif",
          "すべての画像=*.bmp;*.jpg;*.jpeg;*.png;*.webp;*.gif;*.tif;*.tiff;*.heic;*.heif;*.avif"},
         4},
        {FileDialogKind::bmp_export, true, false, {"ビットマップ(*.bmp)=*.bmp"}, 1},
        {FileDialogKind::save_game, true, false, {"テキスト(*.txt)=*.txt"}, 1},
        {FileDialogKind::load_game, false, true, {"テキスト(*.txt)=*.txt"}, 1},
    };
    for (const Case& c : cases) {
        FileDialogRequest r = file_dialog_request(c.kind, s);
        EXPECT_EQ(r.title, "選択");
        EXPECT_EQ(r.folder, "pics");
        EXPECT_EQ(r.save, c.save);
        EXPECT_EQ(r.file_must_exist, c.must_exist);
        std::vector<std::string> f;
        for (const auto& x : r.filters) f.push_back(x.text + "=" + x.pattern);
        EXPECT_EQ(f, c.filters);
        EXPECT_EQ(r.initial_filter, c.initial);
    }
}

using DialogTest = ShellTest;

TEST_F(DialogTest, PictureDialogMovesThePictureFolderAndACancelLeavesTheBufferEmpty) {
    std::string buf = "old/picture.jpg";
    host_.dialog_answers = {std::string("/Pictures/Trip/sea.jpg"), std::nullopt};
    EXPECT_EQ(file_select(s_, nullptr, buf), 1);
    EXPECT_EQ(buf, "/Pictures/Trip/sea.jpg");
    EXPECT_EQ(s_.picture_dir, "/Pictures/Trip");

    // The next dialog starts there; cancelling it empties the buffer and keeps the folder.
    EXPECT_EQ(file_select(s_, nullptr, buf), 0);
    EXPECT_EQ(host_.dialogs.back().folder, "/Pictures/Trip");
    EXPECT_EQ(buf, "");
    EXPECT_EQ(s_.picture_dir, "/Pictures/Trip");
}

TEST_F(DialogTest, SaveDialogsAppendTheirExtensionAndLoadKeepsTheName) {
    std::string buf;
    host_.dialog_answers = {std::string("/out/picture1"), std::string("/out/save1"), std::string("/out/game")};
    EXPECT_EQ(out_file_select(s_, nullptr, buf), 1);
    EXPECT_EQ(buf, "/out/picture1.bmp");
    EXPECT_EQ(save_file_select(s_, nullptr, buf), 1);
    EXPECT_EQ(buf, "/out/save1.txt");
    EXPECT_EQ(load_file_select(s_, nullptr, buf), 1);
    EXPECT_EQ(buf, "/out/game");
}

TEST_F(DialogTest, APathLongerThanThePathLimitIsRefusedAsACancel) {
    std::string buf = "x";
    // 4092 bytes are a usable path, but ".bmp" would make it 4096; a path of 300 bytes, far over
    // the 259 of old, is taken.
    host_.dialog_answers = {"/" + std::string(4091, 'a'), "/" + std::string(4090, 'a') + ".bmp",
                            "/" + std::string(295, 'a') + ".bmp"};
    EXPECT_EQ(out_file_select(s_, nullptr, buf), 0);
    EXPECT_EQ(buf, "");
    EXPECT_EQ(out_file_select(s_, nullptr, buf), 1);
    EXPECT_EQ(buf.size(), 4095u);
    EXPECT_EQ(out_file_select(s_, nullptr, buf), 1);
    EXPECT_EQ(buf.size(), 300u);
}
