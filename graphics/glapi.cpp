/*
 * Ends the program after an internal failure. First it runs the registered emergency save once,
 * unless in editor mode. Then it writes the report, the local time and the build stamp to the
 * trace log. It shows the translated report in a message box and exits with code 1. The three
 * setters only store the state that glapi_error reads.
 */
#include "graphics/glapi.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/i18n.h"
#include "base/host.h"
#include "base/trace.h"

namespace {
std::function<void()> g_emergency_save;
bool g_editor = false;
bool g_saving = false;
void (*g_exit)(int) = nullptr;
}  // namespace

void glapi_set_emergency_save(std::function<void()> save) { g_emergency_save = std::move(save); }
void glapi_set_editor_mode(bool editor) { g_editor = editor; }
void glapi_set_exit(void (*exit_fn)(int)) { g_exit = exit_fn; }

void glapi_error(const char* mod, int line, const char* label, long code) {
    // A failure inside the emergency save itself must not try to save again.
    if (!g_editor && g_emergency_save && !g_saving) {
        // The flag is set before the call, so a glapi_error raised inside the save skips saving
        // and goes straight to the report.
        g_saving = true;
        // Calling a copy keeps the callable alive even if the save registers a different function
        // while it runs.
        auto save = g_emergency_save;
        save();
    }

    TraceLog& trace = app_trace();
    // snprintf cuts text longer than 1000 bytes and always ends it with a null.
    char msg[1001];
    if (g_editor)
        std::snprintf(msg, sizeof msg,
                      "内部エラーが発生しました。\n%s line=%d %s errno=%ld\n強制終了します。\n"
                      "このメッセージはpeltotr.txtに書いています。",
                      mod, line, label, code);
    else
        std::snprintf(msg, sizeof msg,
                      "内部エラーが発生しました。\n%s line=%d %s errno=%ld\n強制終了します。\n"
                      "このメッセージは%sに書いています。",
                      mod, line, label, code, trace.file_name().c_str());

    // The report is written even when tracing was off; the log is opened with mode "a" if it is
    // not already open.
    if (!trace.enabled() || !trace.is_open()) {
        trace.set_enabled(true);
        trace.open("a");
    }
    std::string report = "◆";
    report += msg;
    report += "\n";
    time_t now = std::time(nullptr);
    char when[64] = "";
    // asctime's 24-character form: "Tue Dec 15 11:06:06 2026".
    if (tm* lt = std::localtime(&now)) std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y", lt);
    report += when;
    report += "\n";
    // The literals join at compile time, so the stamp is when this file was built.
    report += "コンパイル " __DATE__ " " __TIME__ "\n";
    trace.write_raw(report);
    trace.close();

    // The log keeps the text above; the player reads it in the language in force.
    const std::string shown = g_editor ? tr_format("内部エラーが発生しました。\n%s line=%d %s errno=%ld\n強制終了します。\n"
                                                   "このメッセージはpeltotr.txtに書いています。",
                                                   mod, line, label, code)
                                       : tr_format("内部エラーが発生しました。\n%s line=%d %s errno=%ld\n強制終了します。\n"
                                                   "このメッセージは%sに書いています。",
                                                   mod, line, label, code, trace.file_name().c_str());
    host().message_box(nullptr, shown, "glapi", 0);
    // std::exit runs only if the exit function returns.
    if (g_exit) g_exit(1);
    std::exit(1);
}
