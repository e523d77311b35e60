// Small UTF-8 helpers shared by the text readers: step over one character, check a whole text,
// and cut a text to a byte limit without splitting a character.
#pragma once
#include <cstddef>
#include <string_view>

// Length in bytes of the well-formed UTF-8 character that starts at s[i] (1 to 4), or 0 when
// the bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a
// value past U+10FFFF, or a sequence cut short by the end of s). i must be below s.size().
inline size_t utf8_valid_len(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) { n = 3; lo = 0xA0; }
    else if (c >= 0xE1 && c <= 0xEF) { n = 3; if (c == 0xED) hi = 0x9F; }
    else if (c == 0xF0) { n = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) { n = 4; hi = 0x8F; }
    else return 0;
    if (s.size() - i < n) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

// The number of bytes to step over at s[i]: a whole character, or one byte where the text is
// not well-formed (such a byte then stands for itself, so nothing is ever read twice or lost).
inline size_t utf8_char_len(std::string_view s, size_t i) {
    size_t n = utf8_valid_len(s, i);
    return n ? n : 1;
}

inline bool is_utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8_valid_len(s, i);
        if (!n) return false;
        i += n;
    }
    return true;
}

// The longest start of s that is at most max_bytes long and does not end inside a character.
inline std::string_view utf8_cut(std::string_view s, size_t max_bytes) {
    if (s.size() <= max_bytes) return s;
    size_t end = 0;
    while (end < s.size()) {
        size_t n = utf8_char_len(s, end);
        if (end + n > max_bytes) break;
        end += n;
    }
    return s.substr(0, end);
}
