// RC_TEXT: splits one line of a settings-style text file into blank-separated words and turns
// words into numbers, booleans and texts, each with a default for when the line has no usable
// value. Nothing fails: a missing or malformed word gives the caller's default.
//
// Lines are UTF-8. A character is always handled whole: it is never split, and none of its
// bytes is taken for a blank or a comment. Blanks are space, tab and the ideographic space
// U+3000. The comment character (a single-byte character) and everything after it are dropped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class RC_TEXT {
public:
    // capacity: the most bytes of a line that are kept (cut before a character that would not
    // fit whole). comment: the comment character.
    explicit RC_TEXT(int32_t capacity = 520, char comment = '#');

    // Makes text, up to its first line feed or NUL, the current line; the words are taken from
    // its start. A "\r" right before the line end is dropped.
    void set_line(std::string_view text);

    // The next word, or def when only blanks are left.
    std::string get_word(std::string_view def);
    // The next word as a signed 32-bit integer: an optional sign and decimal digits only (a
    // lone sign is 0). Anything else, a value outside 32 bits, or no word gives def. The word
    // is consumed in every case.
    int32_t get_int(int32_t def);
    // The next word as a double: an optional sign, digits and at most one point ("0.7", "5.",
    // ".5"). No exponent and no comma; anything else, or a value too large, gives def.
    double get_double(double def);
    // The next word: "TRUE" gives 1, "FALSE" gives 0 (capitals only), anything else def.
    int32_t get_bool(int32_t def);
    // The rest of the line after the blanks, inner and trailing blanks included, or def when
    // only blanks are left. Does not move on.
    std::string get_rest(std::string_view def);

private:
    size_t blank_at(size_t i) const;  // bytes of the blank at line[i], 0 when it is none
    bool skip_blanks();               // false when the end of the line was reached

    std::string line;
    std::string word;
    size_t cursor = 0;
    size_t capacity;
    char comment;
};
