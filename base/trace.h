// The trace log: a diagnostic text file of one line per routine entry, exit and handled
// message, kept as a ring of 501 lines.
//
// Each line is "%7lu.%3lu " (seconds and milliseconds of the tick count), the module name, a
// blank and the label (which ends with its own line feed). Every line is flushed at once. After
// more than 500 lines since the file was opened it is reopened with "r+", so writing starts over
// at the top without truncating: the file stays a ring of 501 lines.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class TraceLog {
public:
    static constexpr int kLineLimit = 500;

    TraceLog() = default;
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // The log's file name (a data-file name, resolved when opened).
    void set_file_name(std::string name) { file_name_ = std::move(name); }
    const std::string& file_name() const { return file_name_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool on) { enabled_ = on; }

    // When enabled: opens the file with mode "w", "r+" or "a" and resets the line count.
    // A failed open leaves no file and later lines are skipped.
    void open(const char* mode);
    // When enabled and open: closes the file.
    void close();
    // When enabled and open: writes one prefixed line, flushes, counts, and wraps.
    void line(const char* module, const char* label);
    // Writes text as it is (no prefix, no counting); used by the fatal error report.
    void write_raw(const std::string& text);

    bool is_open() const { return file_ != nullptr; }
    int line_count() const { return count_; }

    // The clock used for the prefix; replaceable for tests.
    using Clock = uint32_t (*)();
    void set_clock(Clock c) { clock_ = c; }

private:
    std::string file_name_ = "PELTOTR.TXT";
    bool enabled_ = false;
    FILE* file_ = nullptr;
    int count_ = 0;
    Clock clock_ = nullptr;
};

// The program's trace log.
TraceLog& app_trace();

// Writes one line of the program's trace log; label is a printf format ("key_down %d\n").
void trace_line(const char* module, const char* label, ...) __attribute__((format(printf, 2, 3)));
