#include "settings/textfile.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "settings/utf8.h"
#include "base/paths.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Without a usable converter, ASCII is kept and every other character is replaced; a
// two-byte character (lead byte 0x81-0x9F or 0xE0-0xFC) becomes one replacement.
std::string sjis_without_iconv(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < s.size()) ++i;
        out += kReplacement;
    }
    return out;
}

// One converter for all the Shift-JIS parts of a text, opened when the first one comes.
class SjisDecoder {
public:
    SjisDecoder() = default;
    SjisDecoder(const SjisDecoder&) = delete;
    SjisDecoder& operator=(const SjisDecoder&) = delete;
    ~SjisDecoder() {
        if (open_) ::iconv_close(cd_);
    }

    void append(std::string_view sjis, std::string& out) {
        if (!tried_) {
            tried_ = true;
            // CP932 rather than plain Shift_JIS: it keeps 0x5C a backslash (folder separator
            // in the stored paths) and knows the vendor characters that Windows files contain.
            cd_ = ::iconv_open("UTF-8", "CP932");
            open_ = cd_ != reinterpret_cast<iconv_t>(-1);
        }
        if (!open_) {
            out += sjis_without_iconv(sjis);
            return;
        }
        char* in = const_cast<char*>(sjis.data());
        size_t in_left = sjis.size();
        char buf[1024];
        while (in_left > 0) {
            char* o = buf;
            size_t o_left = sizeof buf;
            size_t r = ::iconv(cd_, &in, &in_left, &o, &o_left);
            out.append(buf, static_cast<size_t>(o - buf));
            if (r == static_cast<size_t>(-1) && errno != E2BIG) {
                // Not Shift-JIS here (or a character cut off at the end): replace one byte and
                // go on with the next, which may well be the start of a valid character.
                out += kReplacement;
                ++in;
                --in_left;
            }
        }
    }

private:
    iconv_t cd_{};
    bool tried_ = false, open_ = false;
};

}  // namespace

std::string sjis_to_utf8(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 2);
    SjisDecoder().append(sjis, out);
    return out;
}

std::string decode_text(std::string_view bytes, bool* shift_jis, std::vector<std::string>* sjis_lines) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Each line is decoded on its own, so that one byte that is no UTF-8 (a stray byte, or a
    // line pasted from an older Shift-JIS file) cannot turn the Japanese text of every other
    // line into nonsense. A line feed is never part of a Shift-JIS character, so the lines can
    // be found before decoding.
    std::string text;
    text.reserve(bytes.size());
    SjisDecoder sjis;
    bool any_sjis = false;
    while (!bytes.empty()) {
        const size_t nl = bytes.find('\n');
        const std::string_view line = bytes.substr(0, nl == std::string_view::npos ? bytes.size() : nl + 1);
        bytes.remove_prefix(line.size());
        if (is_utf8(line)) {
            text += line;
            if (sjis_lines) sjis_lines->emplace_back();
        } else {
            sjis.append(line, text);
            any_sjis = true;
            if (sjis_lines) {
                std::string_view own = line;
                if (!own.empty() && own.back() == '\n') own.remove_suffix(1);
                if (!own.empty() && own.back() == '\r') own.remove_suffix(1);
                sjis_lines->emplace_back(own);
            }
        }
    }
    if (shift_jis) *shift_jis = any_sjis;
    // "\r\n" -> "\n" in place; a lone "\r" is an ordinary character.
    size_t w = 0;
    for (size_t r = 0; r < text.size(); ++r) {
        if (text[r] == '\r' && r + 1 < text.size() && text[r + 1] == '\n') continue;
        text[w++] = text[r];
    }
    text.resize(w);
    return text;
}

bool TextFile::open(std::string_view name) {
    // Only a plain file is read: opening a pipe or a device could wait forever.
    FILE* f = open_regular_file(name);
    if (!f) return false;
    std::string bytes;
    char buf[8192];
    bool more = false;
    while (size_t n = std::fread(buf, 1, sizeof buf, f)) {
        if (bytes.size() + n > kTextFileMax) {
            bytes.append(buf, kTextFileMax - bytes.size());
            more = true;
            break;
        }
        bytes.append(buf, n);
    }
    std::fclose(f);
    if (more) {
        // Keep whole lines only, so a cut character cannot make the last line look like Shift-JIS.
        size_t nl = bytes.rfind('\n');
        bytes.resize(nl == std::string::npos ? 0 : nl + 1);
    }
    set_bytes(bytes);
    return true;
}

void TextFile::set_bytes(std::string_view bytes) {
    sjis_lines_.clear();
    text_ = decode_text(bytes, &shift_jis_, &sjis_lines_);
    pos_ = 0;
    line_no_ = 0;
    raw_ = {};
}

bool TextFile::next_line(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::string_view t = text_;
    size_t start = pos_, q = pos_;
    // A read that begins a line may bring the line's own bytes along.
    const bool begins_line = start == 0 || t[start - 1] == '\n';
    raw_ = begins_line && line_no_ < sjis_lines_.size() ? std::string_view(sjis_lines_[line_no_]) : std::string_view();
    while (q < t.size()) {
        if (t[q] == '\n') {
            if (q - start < read_max_) {  // the line feed still fits into this read
                line = t.substr(start, q - start);
                pos_ = q + 1;
                ++line_no_;
                return true;
            }
            break;
        }
        size_t n = utf8_char_len(t, q);
        if (q + n - start > read_max_) break;
        q += n;
    }
    line = t.substr(start, q - start);
    pos_ = q;
    return true;
}
