/*
 * Checks how RC_TEXT splits one configuration line into words and reads them in turn as text,
 * integers, doubles, booleans or the rest of the line. Words are separated by spaces, tabs and the
 * ideographic space U+3000, a '#' starts a comment, and the line ends at a line feed or NUL. Each
 * get_ call takes one word, even one it cannot parse, and returns its default when the word is
 * missing or invalid; set_line starts again from the new line's beginning.
 */
#include "settings/rc_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Every word of a line, in order, as get_word hands them out.
std::vector<std::string> words(std::string_view text, int32_t capacity = 520) {
    RC_TEXT rc(capacity, '#');
    rc.set_line(text);
    std::vector<std::string> out;
    for (;;) {
        std::string w = rc.get_word("<none>");
        if (w == "<none>") break;
        out.push_back(w);
    }
    return out;
}

using Words = std::vector<std::string>;

struct WordCase {
    const char* name;
    std::string text;
    Words expected;
};

class RcTextWords : public testing::TestWithParam<WordCase> {};

TEST_P(RcTextWords, SplitsAsExpected) { EXPECT_EQ(words(GetParam().text), GetParam().expected); }

// Only space, tab and the whole three-byte U+3000 separate words; a lone carriage return stays
// inside its word, while one right before the line feed is dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, RcTextWords,
    testing::Values(
        WordCase{"TabIdeographicSpaceAndComment", "view\tTRUE\u3000FALSE data # picture folder",
                 {"view", "TRUE", "FALSE", "data"}},
        WordCase{"OnlyComment", "# nothing here", {}},
        WordCase{"OnlyBlanks", " \t\u3000\u3000 ", {}},
        WordCase{"Empty", "", {}},
        WordCase{"MultiByteWordIsOneWord", "back_img\tbkimg\\タイル１.BMP", {"back_img", "bkimg\\タイル１.BMP"}},
        WordCase{"IdeographicSpaceBetweenKanji", "写真\u3000表示", {"写真", "表示"}},
        // U+3001 and U+3080 share the first two bytes of U+3000 but are not blanks.
        WordCase{"NearIdeographicSpaceIsNoBlank", "a\u3001b\u3080c", {"a\u3001b\u3080c"}},
        WordCase{"CommentRightAfterWord", "kage FALSE#no bevel", {"kage", "FALSE"}},
        WordCase{"EndsAtLineFeed", "a b\nc d", {"a", "b"}},
        WordCase{"EndsAtNul", std::string("a b\0c", 5), {"a", "b"}},
        WordCase{"CarriageReturnBeforeLineEnd", "kage FALSE\r\n", {"kage", "FALSE"}},
        WordCase{"LoneCarriageReturnIsACharacter", "a\rb", {"a\rb"}},
        // Bytes that are not UTF-8 stand for themselves and stay inside their word.
        WordCase{"MalformedBytesKept", "a\xFF\xC0z \x80x", {"a\xFF\xC0z", "\x80x"}},
        WordCase{"CutCharacterAtEnd", "ab\xE3\x80", {"ab\xE3\x80"}}),
    [](const testing::TestParamInfo<WordCase>& i) { return std::string(i.param.name); });

TEST(RcText, CapacityCutsBeforeACharacterThatDoesNotFit) {
    // "あ" takes bytes 8 to 10; a capacity of 10 keeps none of it rather than a part.
    EXPECT_EQ(words("abcdefg あい", 10), (Words{"abcdefg"}));
    // With 11 bytes, あ fits in bytes 8 to 10, while い would need bytes 11 to 13 and is dropped
    // whole.
    EXPECT_EQ(words("abcdefg あい", 11), (Words{"abcdefg", "あ"}));
}

TEST(RcText, RestKeepsInnerAndTrailingBlanksUpToTheComment) {
    RC_TEXT rc;
    rc.set_line("view\tTRUE\u3000FALSE\u3000 my pictures \u3000# folder");
    EXPECT_EQ(rc.get_word(""), "view");
    EXPECT_EQ(rc.get_bool(0), 1);
    EXPECT_EQ(rc.get_bool(1), 0);
    // get_rest starts at the next word and keeps the blanks inside and at the end, up to the
    // comment, the trailing U+3000 included.
    EXPECT_EQ(rc.get_rest("data"), "my pictures \u3000");
    // get_rest does not move on.
    EXPECT_EQ(rc.get_word(""), "my");
    EXPECT_EQ(rc.get_rest("data"), "pictures \u3000");
}

TEST(RcText, EmptyLineGivesEveryDefault) {
    RC_TEXT rc;
    for (std::string_view text : {"", "   ", "# only a comment", "\u3000\t"}) {
        rc.set_line(text);
        EXPECT_EQ(rc.get_word("w"), "w") << text;
        EXPECT_EQ(rc.get_int(-7), -7) << text;
        EXPECT_EQ(rc.get_double(0.7), 0.7) << text;
        EXPECT_EQ(rc.get_bool(5), 5) << text;
        EXPECT_EQ(rc.get_rest("r"), "r") << text;
    }
}

TEST(RcText, WordsAreTakenInTurn) {
    RC_TEXT rc;
    rc.set_line("mmove TRUE 50");
    EXPECT_EQ(rc.get_word(""), "mmove");
    EXPECT_EQ(rc.get_bool(0), 1);
    EXPECT_EQ(rc.get_int(0), 50);
    // No word is left, so the default comes back.
    EXPECT_EQ(rc.get_double(0.7), 0.7);
    // A new line starts from its beginning.
    rc.set_line("x 3");
    EXPECT_EQ(rc.get_word(""), "x");
}

TEST(RcText, ABadWordIsConsumed) {
    RC_TEXT rc;
    rc.set_line("12a 7 x 2.5");
    // 12a is no integer, but it is still used up, so the next call reads 7; the same holds for x
    // and the double.
    EXPECT_EQ(rc.get_int(-1), -1);
    EXPECT_EQ(rc.get_int(-1), 7);
    EXPECT_EQ(rc.get_double(-1), -1);
    EXPECT_EQ(rc.get_double(-1), 2.5);
}

struct IntCase {
    const char* word;
    int32_t expected;
};

// A sign alone reads as 0, leading zeros are accepted however many there are, and a value outside
// int32_t gives the default instead of wrapping.
TEST(RcText, IntegerWords) {
    const int32_t def = 99;
    const IntCase cases[] = {
        {"+", 0},
        {"-", 0},
        {"-12", -12},
        {"+12", 12},
        {"007", 7},
        {"12a", def},
        {"+-1", def},
        {"1.0", def},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", def},
        {"-2147483649", def},
        {"99999999999999999999999999", def},
        {"00000000000000000000000042", 42},
        {"１２", def},  // full-width digits are no digits
    };
    RC_TEXT rc;
    for (const IntCase& c : cases) {
        rc.set_line(c.word);
        EXPECT_EQ(rc.get_int(def), c.expected) << c.word;
    }
}

struct DoubleCase {
    std::string word;
    double expected;
};

// Only plain decimal notation is read: exponents, commas, hex, inf and nan give the default; a
// lone dot reads as 0, an overflowing value gives the default and an underflowing one reads as 0.
TEST(RcText, DoubleWords) {
    const double def = -42.0;
    const DoubleCase cases[] = {
        {"0.5", 0.5},
        {"2", 2.0},
        {"-3", -3.0},
        {"+0.25", 0.25},
        {"5.", 5.0},
        {".5", 0.5},
        {"0.7", 0.7},
        {"1.2.3", def},
        {"1e5", def},
        {"0,5", def},
        {"inf", def},
        {"nan", def},
        {"0x10", def},
        {".", 0.0},
        {"1" + std::string(400, '0'), def},          // beyond any double
        {"0." + std::string(400, '0') + "1", 0.0},   // too small to tell from zero
    };
    RC_TEXT rc;
    for (const DoubleCase& c : cases) {
        rc.set_line(c.word);
        EXPECT_EQ(rc.get_double(def), c.expected) << c.word;
    }
}

// Only the exact upper-case TRUE and FALSE are booleans; any other word gives the default 5.
TEST(RcText, BooleanWords) {
    const std::pair<const char*, int32_t> cases[] = {
        {"TRUE", 1}, {"FALSE", 0}, {"true", 5}, {"True", 5}, {"1", 5}, {"TRUEX", 5},
    };
    RC_TEXT rc;
    for (const auto& [word, expected] : cases) {
        rc.set_line(word);
        EXPECT_EQ(rc.get_bool(5), expected) << word;
    }
}

}  // namespace
