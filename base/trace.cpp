/*
 * Writes the trace log through one FILE that stays open between calls. trace_line formats its
 * printf arguments and passes the text to the shared log's line, which adds the time prefix and
 * wraps the file.
 */
#include "base/trace.h"

#include <cstdarg>

#include "base/clock.h"
#include "base/paths.h"

TraceLog::~TraceLog() {
    if (file_) std::fclose(file_);
}

void TraceLog::open(const char* mode) {
    if (!enabled_) return;
    if (file_) std::fclose(file_);
    file_ = open_file(file_name_, mode);
    count_ = 0;
}

void TraceLog::close() {
    if (!enabled_ || !file_) return;
    std::fclose(file_);
    file_ = nullptr;
}

void TraceLog::line(const char* module, const char* label) {
    if (!enabled_ || !file_) return;
    uint32_t t = clock_ ? clock_() : tick_count();
    // For example, t = 12345 prints "     12.345"; milliseconds are padded with spaces, so 5 ms
    // shows as "  5".
    std::fprintf(file_, "%7lu.%3lu %s %s", (unsigned long)(t / 1000), (unsigned long)(t % 1000),
                 module, label);
    std::fflush(file_);
    // The 501st line since opening triggers the reopen, which also resets count_ to 0.
    if (++count_ > kLineLimit) open("r+");
}

void TraceLog::write_raw(const std::string& text) {
    if (!file_) return;
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

TraceLog& app_trace() {
    static TraceLog log;
    return log;
}

void trace_line(const char* module, const char* label, ...) {
    TraceLog& t = app_trace();
    if (!t.enabled() || !t.is_open()) return;
    char buf[1024];
    va_list ap;
    va_start(ap, label);
    // Text beyond 1023 bytes is cut off, and vsnprintf always leaves buf terminated.
    std::vsnprintf(buf, sizeof buf, label, ap);
    va_end(ap);
    t.line(module, buf);
}
