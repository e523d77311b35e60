#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "settings/textfile.h"
#include "tests/unit/common/temp_dir.h"

namespace {

const std::string kFixtures = PELTO_FIXTURES "/settings/";

Settings read_text(std::string_view bytes, Settings s = {}) {
    TextFile f;
    f.set_bytes(bytes);
    read_settings(s, f);
    return s;
}

void expect_same(const Settings& got, const Settings& want, const std::string& what) {
    // The text shows where two records differ; the comparison also covers what it leaves out.
    EXPECT_EQ(settings_text(got), settings_text(want)) << what;
    EXPECT_TRUE(got == want) << what;
}

struct ReadCase {
    const char* name;
    std::string text;
    std::function<void(Settings&)> change;  // what the text does to the defaults
};

void nothing(Settings&) {}

class ReadingRules : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRules, ChangeTheDefaultsAsExpected) {
    Settings want;
    GetParam().change(want);
    expect_same(read_text(GetParam().text), want, GetParam().name);
}

const ReadCase kReadCases[] = {
    {"CommentAfterValue", "win_left 5 # left edge\n", [](Settings& s) { s.win_left = 5; }},
    {"IntegerKeys",
     "win_left -5\nwin_top 6\nwin_width 700\nwin_height 500\ndesk_w 1600\ndesk_h 1200\n"
     "click_time 250\nclick_dxdy 4\n",
     [](Settings& s) {
         s.win_left = -5, s.win_top = 6, s.win_width = 700, s.win_height = 500;
         s.desk_w = 1600, s.desk_h = 1200, s.click_time = 250, s.click_dxdy = 4;
     }},
    {"LaterLineWins", "win_top 1\nwin_top 2\n", [](Settings& s) { s.win_top = 2; }},
    {"BadIntegerKeepsValue", "click_time 1e3\nclick_dxdy\nwin_left 4294967296\n", nothing},
    {"KeysAreCaseSensitive", "WIN_LEFT 5\nKage FALSE\n", nothing},
    {"UnknownKeysAndEmptyLines", "\n\n  \nfoo 1 2 3\n# x\n", nothing},
    {"IdeographicSpaceSeparates", "piece_num\u300050\u3000# fifty\n", [](Settings& s) { s.piece_num = 50; }},
    {"CrLfLines", "win_left 3\r\nkage FALSE\r\n", [](Settings& s) { s.win_left = 3, s.bevel = 0; }},

    {"KaitenTrue", "kaiten TRUE\n", [](Settings& s) { s.rotation = 234; }},
    {"KaitenFalse", "kaiten FALSE\n", [](Settings& s) { s.rotation = 235; }},
    {"Kaiten90", "kaiten FALSE\nkaiten 90\n", [](Settings& s) { s.rotation = 236; }},
    {"KaitenOtherWordKeeps", "kaiten TRUE\nkaiten 45\nkaiten\n", [](Settings& s) { s.rotation = 234; }},

    {"KageAndDdrawFalse", "kage FALSE\nddraw FALSE\n", [](Settings& s) { s.bevel = 0, s.use_presenter = 0; }},
    {"KageAndDdrawBadWordGivesTrue", "kage FALSE\nkage maybe\nddraw FALSE\nddraw\n", nothing},
    {"SeiretuAndTrayTrue", "seiretu TRUE\ntray TRUE\n", [](Settings& s) { s.sort_rows = 1, s.tray = 1; }},
    {"SeiretuAndTrayBadWordGivesFalse", "seiretu TRUE\nseiretu yes\ntray TRUE\ntray\n", nothing},
    {"OtherBooleansKeepValueOnBadWord",
     "hanten FALSE\nhanten no\nimage FALSE\nimage\ndtsave FALSE\nsound TRUE\nskin TRUE\ntrace TRUE\ntrace 1\n",
     [](Settings& s) { s.flip = 0, s.guide_window = 0, s.autosave = 0, s.sound = 1, s.skin = 1, s.trace = 1; }},

    {"Mmove", "mmove FALSE 80 0.5\n", [](Settings& s) { s.sweep = 0, s.sweep_reach = 80, s.sweep_factor = 0.5; }},
    {"MmoveBadReachKeepsIt", "mmove FALSE x\n", [](Settings& s) { s.sweep = 0; }},
    {"ViewFolderWithBlanks", "view FALSE TRUE  my  pictures \n",
     [](Settings& s) { s.open_browser = 0, s.picture_dir = "my  pictures "; }},
    {"ViewWithoutFolderKeepsIt", "view TRUE FALSE\n", [](Settings& s) { s.collect_pictures = 0; }},

    {"GuideInRange", "guide 2\n", [](Settings& s) { s.guide = 2; }},
    {"GuideOutOfRangeKeeps", "guide 2\nguide 3\nguide x\nguide -1\nguide\n", [](Settings& s) { s.guide = 2; }},
    {"BackTypeColour", "back_type 1\n", [](Settings& s) { s.back_type = 243; }},
    {"BackTypeOtherKeeps", "back_type 3\nback_type 4\nback_type 0\nback_type\n", [](Settings& s) { s.back_type = 245; }},

    {"BackColourRed", "back_color {255,0,0}\n", [](Settings& s) { s.back_color = 0x0000FF; }},
    {"BackColourLowEightBits", "back_color {256,-1,513}\n", [](Settings& s) { s.back_color = 0x01FF00; }},
    {"BackColourNoClosingBrace", "back_color {1,2,3\n", [](Settings& s) { s.back_color = 0x030201; }},
    {"BackColourPartialKeeps", "back_color {10,20}\nback_color {1\nback_color 5\nback_color\n", nothing},
    {"BackColourBeyond32BitsKeeps", "back_color {1,2,4294967297}\n", nothing},

    {"LineTwoPoints", "line 2 {1,2} {3,4}\n", [](Settings& s) { s.line[2][0] = {1, 2}, s.line[2][1] = {3, 4}; }},
    {"LineNumberOutOfRange", "line 4 {1,1}\nline -1 {1,1}\nline x {1,1}\nline\n", nothing},
    {"LinePointsPartlyRead", "line 0 {5} {x,1} {7,8 {9,\n",
     [](Settings& s) { s.line[0][0].x = 5, s.line[0][2] = {7, 8}, s.line[0][3].x = 9; }},
    // A shape coordinate beyond ten editing squares (2160) does not fit, as one beyond 32 bits
    // does not: matching stops before it, the old value stays.
    {"LinePointBeyondTheReach", "line 0 {0,0} {2147483647,-12} {5,-2147483648} {2161,1} {-2161,1} {3,2161}\n",
     [](Settings& s) { s.line[0][2].x = 5, s.line[0][5].x = 3; }},
    {"LinePointAtTheReach", "line 1 {2160,-2160} {-2160,2160}\n",
     [](Settings& s) { s.line[1][0] = {2160, -2160}, s.line[1][1] = {-2160, 2160}; }},
    {"LineTakesLineNumOfItsMoment", "line_num 4\nline 1 {1,1} {2,2} {3,3} {4,4} {5,5}\nline_num 7\n",
     [](Settings& s) {
         s.line_num = 7;
         for (int j = 0; j < 4; ++j) s.line[1][j] = {j + 1, j + 1};
     }},
    {"LineNumUsable", "line_num 19\nline 3 {0,0} {0,0} {0,0} {0,0} {0,0} {0,0} {0,0} {0,0} {0,0} {0,0} {1,1} {2,2} {3,3} "
                      "{4,4} {5,5} {6,6} {7,7} {8,8} {9,9} {10,10}\n",
     [](Settings& s) {
         s.line_num = 19;
         for (int j = 0; j < 10; ++j) s.line[3][j] = {0, 0};
         for (int j = 10; j < 19; ++j) s.line[3][j] = {j - 9, j - 9};
     }},
    // The cut lines need 3m + 1 points, at most 19.
    {"LineNumUnusableKeeps", "line_num 5\nline_num 22\nline_num 1\nline_num 0\nline_num -2\n", nothing},
    {"PieceNumAndSizeOffered", "piece_num 75\nstretch_size 0\n", [](Settings& s) { s.piece_num = 75, s.stretch_size = 0; }},
    {"PieceNumAndSizeBeyondTheMenus", "piece_num 77\npiece_num 1000\nstretch_size 250\nstretch_size -300\n",
     [](Settings& s) { s.piece_num = 1000, s.stretch_size = 250; }},
    {"PieceNumAndSizeUnusableKeep", "piece_num 0\npiece_num -4\nstretch_size 4001\n", nothing},
    // The zoom is kept as written; the board shows 100 % for a value that is no step.
    {"Zoom", "zoom 50\n", [](Settings& s) { s.zoom = 50; }},

    {"BackGazouLine", "back_gazou LINE 1 2.5 -3 4 5 .5\n",
     [](Settings& s) { s.show_picture = 1, s.show_picture_lines = 1, s.picture_fade = {1, 2.5, -3, 4, 5, 0.5}; }},
    {"BackGazouTrue", "back_gazou LINE\nback_gazou TRUE\n", [](Settings& s) { s.show_picture = 1; }},
    {"BackGazouFalse", "back_gazou LINE\nback_gazou FALSE 9\n", [](Settings& s) { s.picture_fade[0] = 9; }},
    {"BackGazouOtherWordKeepsFlags", "back_gazou LINE\nback_gazou MAYBE 9 x 3\n",
     [](Settings& s) { s.show_picture = 1, s.show_picture_lines = 1, s.picture_fade[0] = 9, s.picture_fade[2] = 3; }},

    {"WebEntries", "web 0 readme.txt\nweb 9\thttps://example.org/a b\n",
     [](Settings& s) { s.web[0] = "readme.txt", s.web[9] = "https://example.org/a b"; }},
    {"WebNumberOutOfRange", "web 12 x\nweb -1 x\nweb 10 x\nweb\n", nothing},
    {"WebEmptyKeeps", "web 3\nweb 3   # none\n", nothing},

    {"LanguageNamed", "language en\n", [](Settings& s) { s.language = "en"; }},
    {"LanguageAutoAgain", "language ja\nlanguage auto\n", nothing},
    // A word that names no language (or none at all) keeps the setting.
    {"LanguageUnknownKeeps", "language en\nlanguage fr\nlanguage\nlanguage EN\n", [](Settings& s) { s.language = "en"; }},

    // A folder as long as any path the system opens; a longer text is cut.
    {"LongPathKept", "view TRUE TRUE " + std::string(4000, 'v') + "\n",
     [](Settings& s) { s.picture_dir = std::string(4000, 'v'); }},
    {"TextCutAtField", "view TRUE TRUE " + std::string(5000, 'v') + "\n",
     [](Settings& s) { s.picture_dir = std::string(4095, 'v'); }},
    {"FolderCutNeverSplitsCharacter", "view TRUE TRUE " + std::string(4093, 'a') + "あ\n",
     [](Settings& s) { s.picture_dir = std::string(4093, 'a'); }},
    {"WebCutNeverSplitsCharacter", "web 4 " + std::string(254, 'a') + "あい\n",
     [](Settings& s) { s.web[4] = std::string(254, 'a'); }},
    // A line longer than one read: the rest arrives as a line of its own and names no key.
    {"LongLineReadInPieces", "web 5 " + std::string(600, 'x') + "\nkage FALSE\n",
     [](Settings& s) { s.web[5] = std::string(255, 'x'), s.bevel = 0; }},
};

INSTANTIATE_TEST_SUITE_P(Table, ReadingRules, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST(Settings, WritesTheDefaultsExactly) {
    EXPECT_EQ(settings_text(Settings{}), read_bytes(kFixtures + "defaults.txt"));
}

TEST(Settings, LanguageIsWrittenBackUnlessTheEnvironmentChooses) {
    // "auto" writes no line: a file of an older version, without one, reads the same.
    EXPECT_EQ(settings_text(Settings{}).find("language"), std::string::npos);
    for (const char* code : {"ja", "en"}) {
        Settings s;
        s.language = code;
        const std::string text = settings_text(s);
        EXPECT_NE(text.find(std::string("\nlanguage\t") + code + "\n"), std::string::npos) << text;
        EXPECT_EQ(read_text(text).language, code);
    }
}

TEST(Settings, WriterMarksOnlyOneAsTrueAndCutsWhatCannotBeReadBack) {
    Settings s;
    s.flip = 2;                        // TRUE exactly when 1
    s.show_picture = 1, s.show_picture_lines = 1;
    s.line_num = 40;                     // never more points than there is room for
    s.picture_dir = "a\nback_img\tevil";    // a line feed would end the line
    s.web[0] = std::string(300, 'w');
    std::string t = settings_text(s);
    EXPECT_NE(t.find("\nhanten\tFALSE\n"), std::string::npos);
    EXPECT_NE(t.find("\nback_gazou\tLINE 0.100000 "), std::string::npos);
    EXPECT_NE(t.find("\nview\tTRUE\tTRUE\ta\nguide\t0\n"), std::string::npos);
    EXPECT_NE(t.find("\nweb\t0\t" + std::string(255, 'w') + "\n"), std::string::npos);
    EXPECT_NE(t.find(" {0,0}\nline 1"), std::string::npos);
    Settings back = read_text(t);
    EXPECT_EQ(back.picture_dir, "a");
}

// Every field away from its default, texts with blanks and multi-byte characters.
Settings changed_record() {
    Settings s;
    s.win_left = -10, s.win_top = 20, s.win_width = 800, s.win_height = 600;
    s.desk_w = 1920, s.desk_h = 1080, s.click_time = 250, s.click_dxdy = 3;
    s.line_num = 13;
    for (int n = 0; n < Settings::kLines; ++n)
        for (int j = 0; j < Settings::kPoints; ++j)
            s.line[n][j] = j < 13 ? Settings::Pt{n * 100 + j * 17, -n * 7 + j} : Settings::Pt{};
    s.piece_num = 500, s.stretch_size = 0, s.zoom = 33, s.rotation = 234, s.flip = 0;
    s.sweep = 0, s.sweep_reach = 80, s.sweep_factor = 0.25, s.guide_window = 0;
    s.open_browser = 0, s.collect_pictures = 0, s.picture_dir = "my pictures/写真　集 ";
    s.guide = 2, s.back_type = 245, s.back_color = 0x123456;
    s.back_img = "bkimg\\壁紙 1.BMP";
    s.show_picture = 1, s.show_picture_lines = 1, s.picture_fade = {0.125, -2.5, 0.75, 12.0, 3.0, -1.5};
    s.autosave = 0;
    for (int n = 0; n < Settings::kWebs; ++n) s.web[n] = "https://example.org/ページ " + std::to_string(n);
    s.bevel = 0, s.sort_rows = 1, s.use_presenter = 0, s.tray = 1, s.sound = 1, s.skin = 1, s.trace = 1;
    return s;
}

TEST(Settings, RoundTripRestoresEveryField) {
    TempDir dir;
    InFolder in(dir.path());
    write_bytes("bkimg/壁紙 1.bmp", "BM");
    const Settings s = changed_record();
    ASSERT_EQ(save_settings(s, "PELTORC.TXT"), 1);
    EXPECT_EQ(read_bytes("PELTORC.TXT"), settings_text(s));

    Settings back;
    load_settings(back, "PELTORC.TXT");
    expect_same(back, s, "read back");
    // A second write of what was read gives the same file.
    EXPECT_EQ(settings_text(back), settings_text(s));
}

TEST(Settings, FirstStartWritesTheDefaultsAndReadsThemBack) {
    TempDir dir;
    InFolder in(dir.path());
    Settings s;
    load_settings(s, dir / "PELTORC.TXT");  // no file: everything stays
    expect_same(s, Settings{}, "missing file");
    ASSERT_EQ(save_settings(s, "PELTORC.TXT"), 1);
    EXPECT_EQ(read_bytes("PELTORC.TXT"), read_bytes(kFixtures + "defaults.txt"));

    // The name is found whatever its case. Without the default background picture the written
    // path falls back to the colour.
    Settings no_picture;
    load_settings(no_picture, "peltorc.txt");
    Settings want;
    want.back_type = 243, want.back_img = "none";
    expect_same(no_picture, want, "no background picture");

    write_bytes("bkimg/タイル１.BMP", "BM");
    Settings with_picture;
    load_settings(with_picture, "peltorc.txt");
    expect_same(with_picture, Settings{}, "with background picture");
}

// A first start scales the picture for the screen; a file that names a scaling keeps it, on any
// screen, and a file without one takes the screen's.
TEST(Settings, AFirstStartScalesForTheScreenAndAStoredSizeStays) {
    const struct {
        int lines;
        int32_t size;
    } screens[] = {{480, 300}, {600, 300}, {767, 300}, {768, 500}, {900, 500},
                   {1080, 700}, {1200, 700}, {1440, 1000}, {2160, 1000}};
    for (const auto& c : screens) EXPECT_EQ(first_start_stretch_size(c.lines), c.size) << c.lines;
    TempDir dir;
    const struct {
        const char* file;
        int32_t size;
    } files[] = {{"stretch_size\t300\n", 300}, {"stretch_size\t0\n", 0}, {"piece_num\t20\n", 700}};
    for (const auto& f : files) {
        write_bytes(dir / "PELTORC.TXT", f.file);
        Settings s;
        s.stretch_size = first_start_stretch_size(1080);
        load_settings(s, dir / "PELTORC.TXT");
        EXPECT_EQ(s.stretch_size, f.size) << f.file;
    }
}

TEST(Settings, BackgroundPictureIsCheckedThroughThePathResolver) {
    TempDir dir;
    InFolder in(dir.path());
    write_bytes("BkImg/Tile A.bmp", "BM");
    std::filesystem::create_directories("other/folder.bmp");
    ASSERT_EQ(::mkfifo("other/pipe.bmp", 0644), 0);
    struct Case {
        const char* name;
        const char* text;
        int32_t back_type;
        const char* back_img;
        int32_t back_type_read_back;  // after writing and reading again
    };
    const Case cases[] = {
        {"BackslashAndOtherCase", "back_type 3\nback_img bkimg\\tile a.BMP\n", 245, "bkimg\\tile a.BMP", 245},
        {"MissingFile", "back_type 1\nback_type 2\nback_img bkimg\\none such.bmp\n", 243, "none", 243},
        {"AFolderIsNoPicture", "back_img other\\folder.bmp\n", 243, "none", 243},
        {"APipeIsNoPicture", "back_img other\\pipe.bmp\n", 243, "none", 243},  // and is not opened
        // Without a path the current one is checked.
        {"EmptyChecksTheCurrentPath", "back_img   # nothing\n", 243, "none", 243},
        // The default path is only checked once it is read from a file.
        {"NoLineNoCheck", "back_type 3\n", 245, "bkimg\\タイル１.BMP", 243},
        // A later line may choose a picture background again; the path stays "none", so the
        // written file falls back to the colour when it is read.
        {"BackTypeAfterMissingPicture", "back_img bkimg\\gone.bmp\nback_type 3\n", 245, "none", 243},
    };
    for (const Case& c : cases) {
        Settings s = read_text(c.text);
        EXPECT_EQ(s.back_type, c.back_type) << c.name;
        EXPECT_EQ(s.back_img, c.back_img) << c.name;
        Settings again = read_text(settings_text(s));
        EXPECT_EQ(again.back_type, c.back_type_read_back) << c.name;
    }
}

TEST(Settings, ReadsAShiftJisFileWithCrLf) {
    TempDir dir;
    InFolder in(dir.path());
    write_bytes("bkimg/壁紙/表.bmp", "BM");
    Settings s;
    load_settings(s, kFixtures + "shift_jis_crlf.txt");

    Settings want;
    want.win_left = 10, want.piece_num = 100;
    want.open_browser = 0, want.collect_pictures = 1, want.picture_dir = "写真 フォルダ\u3000";
    // 表 and ソ end with the byte of the backslash; decoded whole they stay one character.
    want.back_type = 245, want.back_img = "bkimg\\壁紙\\表.BMP";
    want.web[1] = "https://ja.wikipedia.org/wiki/ジグソーパズル";
    want.web[3] = "説明書.txt";
    want.rotation = 234;
    expect_same(s, want, "Shift-JIS file");
}

// A path is bytes: folder and picture names that are no UTF-8 (a Shift-JIS name copied from an
// old disk, stray bytes) come back from the file exactly as they were written.
TEST(Settings, PathsThatAreNoUtf8ComeBackByteForByte) {
    TempDir dir;
    InFolder in(dir.path());
    const std::string folder = "pics\xFF\xFE", picture = "bkimg/\x89\xD4\x89\xD4.bmp";  // 花花 in Shift-JIS
    std::filesystem::create_directories(folder);
    write_bytes(picture, "BM");
    Settings s;
    s.picture_dir = folder;
    s.back_type = BACK_CENTRED;
    s.back_img = picture;
    Settings back = read_text(settings_text(s));
    EXPECT_EQ(back.picture_dir, folder);
    EXPECT_EQ(back.back_img, picture);
    EXPECT_EQ(back.back_type, BACK_CENTRED);
}

// A byte that is no UTF-8 in a file the game wrote, and a line taken from an older Shift-JIS
// file: every other line keeps its Japanese text, the default background picture included.
TEST(Settings, AStrayByteSpoilsOnlyItsOwnLine) {
    TempDir dir;
    InFolder in(dir.path());
    write_bytes("bkimg/タイル１.BMP", "BM");
    std::string text = settings_text(Settings{});
    const std::string view = "view\tTRUE\tTRUE\tdata\n";
    ASSERT_NE(text.find(view), std::string::npos);
    text.replace(text.find(view), view.size(), "view\tTRUE\tTRUE\tdata\xFF\n");
    text += "web\t3\t\x90\xE0\x96\xBE\x8F\x91.txt\r\n";  // 説明書.txt
    write_bytes(dir / "PELTORC.TXT", text);
    Settings s;
    load_settings(s, dir / "PELTORC.TXT");

    Settings want;
    want.picture_dir = "data\uFFFD";
    want.web[3] = "説明書.txt";
    expect_same(s, want, "UTF-8 file with a stray byte and a Shift-JIS line");
}

TEST(Settings, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string folder = dir / "locked";
    const std::string file = folder + "/PELTORC.TXT";
    write_bytes(file, "win_left 7\n");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0555);

    // The write happens in a child, which gives up root first: root may write anywhere.
    Settings s;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(save_settings(s, file));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_bytes(file), "win_left 7\n");
    ::chmod(folder.c_str(), 0755);
    // Nothing is left behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // A folder that does not exist is reported the same way.
    EXPECT_EQ(save_settings(s, dir / "no/such/folder/PELTORC.TXT"), 0);
}

}  // namespace
