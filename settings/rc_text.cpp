/*
 * Parses settings lines one at a time. set_line stores a trimmed copy of the line without its
 * comment and rewinds the cursor. Each getter then skips blanks from the cursor and reads the next
 * word. get_int, get_double and get_bool all read through get_word, so a rejected word is still
 * consumed. The line and word buffers are reused for every line, reserved once to the capacity.
 */
#include "settings/rc_text.h"

#include <charconv>
#include <limits>

#include "settings/utf8.h"

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

RC_TEXT::RC_TEXT(int32_t cap, char comment_char)
    : capacity(cap > 0 ? static_cast<size_t>(cap) : 0), comment(comment_char) {
    line.reserve(capacity);
    word.reserve(capacity);
}

void RC_TEXT::set_line(std::string_view text) {
    // The explicit length 2 puts the NUL into the search set; a plain literal would end before it.
    size_t end = text.find_first_of(std::string_view("\n\0", 2));
    if (end != std::string_view::npos) text = text.substr(0, end);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // The line is cut to capacity before the comment scan, so the stored line never holds more
    // than capacity bytes.
    text = utf8_cut(text, capacity);

    line.clear();
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8_char_len(text, i);
        // Only a one-byte character can end the line here, so no byte inside a multibyte character
        // is taken for the comment character.
        if (n == 1 && text[i] == comment) break;
        line.append(text.substr(i, n));
        i += n;
    }
    cursor = 0;
}

size_t RC_TEXT::blank_at(size_t i) const {
    if (line[i] == ' ' || line[i] == '\t') return 1;
    // substr stops at the line end, so fewer than three remaining bytes never match.
    if (std::string_view(line).substr(i, 3) == kIdeographicSpace) return 3;
    return 0;
}

bool RC_TEXT::skip_blanks() {
    while (cursor < line.size()) {
        size_t n = blank_at(cursor);
        if (!n) return true;
        cursor += n;
    }
    return false;
}

std::string RC_TEXT::get_word(std::string_view def) {
    word.clear();
    if (!skip_blanks()) return std::string(def);
    while (cursor < line.size() && !blank_at(cursor)) {
        size_t n = utf8_char_len(line, cursor);
        word.append(line, cursor, n);
        cursor += n;
    }
    return word;
}

int32_t RC_TEXT::get_int(int32_t def) {
    // A true skip_blanks means get_word returns a non-empty word, so d[0] below exists.
    if (!skip_blanks()) return def;
    std::string w = get_word("");
    std::string_view d = w;
    bool neg = false;
    if (d[0] == '+' || d[0] == '-') {
        neg = d[0] == '-';
        d.remove_prefix(1);
    }
    // Accumulate towards the limit of the sign, so that -2147483648 is accepted and anything
    // beyond 32 bits is noticed before it can overflow.
    const int64_t limit = neg ? int64_t(std::numeric_limits<int32_t>::max()) + 1
                              : int64_t(std::numeric_limits<int32_t>::max());
    int64_t v = 0;
    for (char c : d) {
        if (!is_digit(c)) return def;
        v = v * 10 + (c - '0');
        // E.g. "-2147483648" reaches 2147483648, which equals the negative limit and is accepted;
        // "2147483648" exceeds the positive limit and gives def.
        if (v > limit) return def;
    }
    return static_cast<int32_t>(neg ? -v : v);
}

double RC_TEXT::get_double(double def) {
    if (!skip_blanks()) return def;
    std::string w = get_word("");
    std::string_view d = w;
    bool neg = false;
    if (d[0] == '+' || d[0] == '-') {
        neg = d[0] == '-';
        d.remove_prefix(1);
    }
    int points = 0, digits = 0;
    for (char c : d) {
        if (c == '.') ++points;
        else if (is_digit(c)) ++digits;
        else return def;
    }
    if (points > 1) return def;
    if (digits == 0) return 0.0;  // "-", "." and the like read as zero
    // from_chars, unlike strtod, ignores the locale that the window system may have set, so a
    // point is always the decimal point.
    double v = 0.0;
    auto r = std::from_chars(d.data(), d.data() + d.size(), v, std::chars_format::fixed);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large for a double is no usable value; too small to tell from zero is zero.
        std::string_view whole = d.substr(0, d.find('.'));
        if (whole.find_first_not_of('0') != std::string_view::npos) return def;
        v = 0.0;
    } else if (r.ec != std::errc() || r.ptr != d.data() + d.size()) {
        // A parse that stops before the word's end gives def rather than a partial value.
        return def;
    }
    return neg ? -v : v;
}

int32_t RC_TEXT::get_bool(int32_t def) {
    if (!skip_blanks()) return def;
    std::string w = get_word("");
    if (w == "TRUE") return 1;
    if (w == "FALSE") return 0;
    return def;
}

std::string RC_TEXT::get_rest(std::string_view def) {
    if (!skip_blanks()) return std::string(def);
    // The copy runs to the line end and keeps trailing blanks; set_line has already dropped the
    // comment and the line ending.
    word.assign(line, cursor, std::string::npos);
    return word;
}
