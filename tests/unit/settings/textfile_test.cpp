#include "settings/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "settings/utf8.h"
#include "tests/unit/common/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

Lines reads_of(std::string_view bytes) {
    TextFile f;
    f.set_bytes(bytes);
    Lines out;
    std::string_view line;
    while (f.next_line(line)) out.emplace_back(line);
    return out;
}

TEST(TextFile, ReadsLikeALineReaderWith520Bytes) {
    const std::string a518(518, 'a'), a519(519, 'a'), b81(81, 'b'), a517(517, 'a');
    struct Case {
        const char* name;
        std::string text;
        Lines expected;
    };
    const Case cases[] = {
        {"ShortLines", "one\ntwo\n\nthree", {"one", "two", "", "three"}},
        {"NoTrailingEmptyRead", "x\n", {"x"}},
        {"518BytesAndLineFeedIsOneRead", a518 + "\nz\n", {a518, "z"}},
        // The line feed no longer fits: the next read holds only it.
        {"519BytesThenAnEmptyRead", a519 + "\nz\n", {a519, "", "z"}},
        {"LongLineInTwoReads", a519 + b81 + "\n", {a519, b81}},
        // "あ" would end at byte 520: it moves whole to the next read.
        {"CharacterNeverSplit", a517 + "あい\n", {a517, "あい"}},
        {"CrLfIsALineEnd", "one\r\ntwo\r\n", {"one", "two"}},
    };
    for (const Case& c : cases) EXPECT_EQ(reads_of(c.text), c.expected) << c.name;
}

TEST(TextFile, DecodesUtf8OrShiftJis) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        bool shift_jis;
    };
    const Case cases[] = {
        {"Ascii", "kage TRUE\n", "kage TRUE\n", false},
        {"Utf8", "back_img\tbkimg\\タイル１.BMP\n", "back_img\tbkimg\\タイル１.BMP\n", false},
        {"ByteOrderMarkDropped", "\xEF\xBB\xBFwin_left 1\n", "win_left 1\n", false},
        {"LoneCarriageReturnKept", "a\rb\r\n", "a\rb\n", false},
        // タイル１ in Shift-JIS; the backslash stays a backslash.
        {"ShiftJis", "bkimg\\\x83\x5e\x83\x43\x83\x8b\x82\x50.BMP\r\n", "bkimg\\タイル１.BMP\n", true},
        // 表 and ソ end with the byte of the backslash; 0x81 0x40 is the ideographic space.
        {"ShiftJisSecondByteBackslash", "\x95\x5c\x81\x40\x83\x5c", "表\u3000ソ", true},
        {"AsciiAndShiftJis", "ok \x82\xA0", "ok あ", true},
        // One character that is no UTF-8 makes its whole line Shift-JIS, the UTF-8 "é" too.
        {"MixedLineIsShiftJis", "\xC3\xA9\x82\xA0", "ﾃｩあ", true},
        // Each line is decided alone: a line that is UTF-8 stays UTF-8 beside Shift-JIS lines.
        {"EachLineDecidedAlone", "\xC3\xA9\n\x82\xA0\r\n\xE3\x81\x82\n", "é\nあ\nあ\n", true},
        // A stray byte spoils its own line only.
        {"StrayByteSpoilsOnlyItsLine", "web 0 お読みください.txt\nview TRUE TRUE data\xFF\nback_img タイル１\n",
         "web 0 お読みください.txt\nview TRUE TRUE data\uFFFD\nback_img タイル１\n", true},
    };
    for (const Case& c : cases) {
        bool sjis = !c.shift_jis;
        EXPECT_EQ(decode_text(c.bytes, &sjis), c.text) << c.name;
        EXPECT_EQ(sjis, c.shift_jis) << c.name;
    }
}

// Each read that begins a line decoded from Shift-JIS brings that line's own bytes along, so
// that a path on it can be kept as the bytes it is.
TEST(TextFile, ALineDecodedFromShiftJisKeepsItsBytes) {
    const std::string a600(600, 'a');
    TextFile f;
    f.set_bytes("kage TRUE\nview data\xFF\r\n" + a600 + "\x82\xA0\nlast");
    std::vector<std::string> raws;
    std::string_view line;
    while (f.next_line(line)) raws.emplace_back(f.raw_line());
    const std::vector<std::string> want = {"", "view data\xFF", a600 + "\x82\xA0", "", ""};
    EXPECT_EQ(raws, want) << "the read that goes on with a long line brings nothing";
}

TEST(TextFile, ShiftJisDecodingAlwaysGivesUtf8) {
    struct Case {
        const char* name;
        std::string sjis;
        std::string utf8;
    };
    const Case cases[] = {
        {"Kanji", "\x8e\xca\x90\x5e", "写真"},
        {"HalfWidthKatakana", "\xb1", "ｱ"},
        {"NotShiftJis", "a\x80z", "a\uFFFDz"},
        {"LeadByteCutOffAtEnd", "a\x83", "a\uFFFD"},
        {"LeadByteWithoutTrail", "\x83 x", "\uFFFD x"},
        {"Nul", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        std::string got = sjis_to_utf8(c.sjis);
        EXPECT_EQ(got, c.utf8) << c.name;
        EXPECT_TRUE(is_utf8(got)) << c.name;
    }
}

TEST(TextFile, OpensThroughThePathResolver) {
    TempDir dir;
    write_bytes(dir / "SOUND/Sound.txt", "gm_st 0 0 0 start.wav\n");
    TextFile f;
    ASSERT_TRUE(f.open(dir.path() + "\\sound\\SOUND.TXT"));
    std::string_view line;
    ASSERT_TRUE(f.next_line(line));
    EXPECT_EQ(line, "gm_st 0 0 0 start.wav");
    EXPECT_FALSE(f.next_line(line));

    EXPECT_FALSE(TextFile().open(dir / "missing.txt"));
    // A pipe is not opened at all: reading it would wait for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
    EXPECT_FALSE(TextFile().open(dir / "pipe.txt"));
}

TEST(TextFile, OversizedFileIsReadUpToALineEndAndStaysUtf8) {
    TempDir dir;
    // Lines of "あ" whose characters straddle the size limit: reading must stop at a line end,
    // not cut a character and so take the file for Shift-JIS.
    std::string line = "w ";
    for (int i = 0; i < 100; ++i) line += "あ";
    line += '\n';
    std::string bytes;
    while (bytes.size() <= kTextFileMax + line.size()) bytes += line;
    write_bytes(dir / "big.txt", bytes);

    TextFile f;
    ASSERT_TRUE(f.open(dir / "big.txt"));
    EXPECT_FALSE(f.was_shift_jis());
    size_t total = 0, count = 0;
    std::string_view got;
    while (f.next_line(got)) {
        ASSERT_EQ(std::string(got) + '\n', line);
        total += got.size() + 1;
        ++count;
    }
    EXPECT_LE(total, kTextFileMax);
    EXPECT_EQ(count, kTextFileMax / line.size());
}

TEST(Utf8, CutNeverSplitsACharacter) {
    EXPECT_EQ(utf8_cut("abあ", 4), "ab");
    EXPECT_EQ(utf8_cut("abあ", 5), "abあ");
    EXPECT_EQ(utf8_cut("abc", 10), "abc");
    EXPECT_EQ(utf8_cut("a\xFF\xFF", 2), "a\xFF");  // malformed bytes count singly
}

TEST(Utf8, RejectsWhatIsNotWellFormed) {
    for (std::string_view bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                 "\xE3\x81", "\x80", "\xF8\x88\x80\x80\x80"})
        EXPECT_FALSE(is_utf8(bad)) << testing::PrintToString(bad);
    EXPECT_TRUE(is_utf8("\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF"));
}

}  // namespace
