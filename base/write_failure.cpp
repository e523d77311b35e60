/*
 * Builds the write-failure text and shows it through the host's message box. Under a mutex it
 * remembers, by absolute path, each read-only file already told, so a repeated unasked EROFS
 * failure stays silent.
 */
#include "base/write_failure.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <set>

#include "base/i18n.h"
#include "base/paths.h"

namespace {
std::mutex g_mutex;
std::set<std::string> g_told_read_only;  // absolute paths

// The file as one name whatever folder the program was in when it wrote it.
std::string file_key(std::string_view file) {
    char cwd[PATH_MAX];
    // If getcwd fails, an empty base is used.
    return make_absolute(resolve_path(file), ::getcwd(cwd, sizeof cwd) ? cwd : "");
}
}  // namespace

std::string write_failure_text(std::string_view file, int error) {
    std::string text = tr("ファイルを書き込めませんでした。\n（");
    text += file;
    text += " : ";
    text += write_error_text(error);
    text += tr("）");
    return text;
}

bool tell_write_failure(WindowId owner, std::string_view file, int error, std::string_view caption, bool asked) {
    if (error == 0) return false;
    // Other errors, and writes the player asked for, bypass the set and are always shown.
    if (error == EROFS && !asked) {
        std::lock_guard<std::mutex> lock(g_mutex);
        // insert's second is false when the path is already present, meaning this file was already
        // told.
        if (!g_told_read_only.insert(file_key(file)).second) return false;
    }
    host().message_box(owner, write_failure_text(file, error), caption, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void forget_told_write_failures() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_told_read_only.clear();
}
