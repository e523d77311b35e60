// Reading the game's text files (settings, sound table, skin description).
//
// The files are UTF-8 with "\n" line ends, but files written on the older Windows system are
// Shift-JIS (code page 932) with "\r\n" line ends, and both must load. Each line is therefore
// taken as UTF-8 when it is well-formed UTF-8 and decoded from Shift-JIS otherwise, so a stray
// byte spoils no more than its own line; "\r\n" becomes "\n" either way.
// The decoded text is handed out in reads of at most kTextReadMax bytes, the line feed counted,
// like a line reader with a 520-byte buffer: a longer line arrives as several reads, each cut
// at a character boundary so that a character is never split between two reads.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kTextReadMax = 519;
// The part of a file that is read; the game's text files are a few kilobytes, and this keeps a
// wrong or huge file from taking memory without bound. A longer file is read up to its last
// line end within this size.
inline constexpr size_t kTextFileMax = 1 << 20;

class TextFile {
public:
    // Reads the whole file through the path resolver. False when it cannot be opened or is no
    // plain file.
    bool open(std::string_view name);
    // Takes the file's bytes from memory instead, as open would have read them.
    void set_bytes(std::string_view bytes);
    // The next read: at most read_max() bytes of a line, its line feed removed. False at the
    // end of the text.
    bool next_line(std::string_view& line);
    // The bytes of the line that the last read began, as the file holds them ("\r\n" aside),
    // when that line was decoded from Shift-JIS; empty otherwise (and for a read that goes on
    // with a line already begun). A path on such a line may be a name that is no UTF-8, to be
    // kept as it is.
    std::string_view raw_line() const { return raw_; }
    // True when a line of the file was decoded from Shift-JIS.
    bool was_shift_jis() const { return shift_jis_; }
    // The longest read, its line feed counted; kTextReadMax unless set (before reading).
    void set_read_max(size_t n) { read_max_ = n; }
    size_t read_max() const { return read_max_; }

private:
    std::string text_;
    std::vector<std::string> sjis_lines_;  // per line: its bytes when decoded from Shift-JIS
    std::string_view raw_;
    size_t pos_ = 0, line_no_ = 0;
    size_t read_max_ = kTextReadMax;
    bool shift_jis_ = false;
};

// The UTF-8 text of a file's bytes, line by line: a line of well-formed UTF-8 is kept, any
// other line is decoded from Shift-JIS; a leading byte-order mark is dropped and "\r\n"
// becomes "\n". *shift_jis, when given, tells whether a line was decoded from Shift-JIS;
// sjis_lines, when given, receives one entry per line: the line's bytes (without its line end)
// when it was decoded from Shift-JIS, empty when it was taken as UTF-8.
std::string decode_text(std::string_view bytes, bool* shift_jis = nullptr,
                        std::vector<std::string>* sjis_lines = nullptr);

// One Shift-JIS (code page 932) text decoded to UTF-8. A byte that does not start a valid
// Shift-JIS character becomes U+FFFD, so the result is always well-formed UTF-8.
std::string sjis_to_utf8(std::string_view sjis);
