// Telling the player that a file could not be written, and why.
//
// Every writer of the programs (settings, saved games, exports, the editor) reports a failed
// write through here, so the player learns what was lost and the reason (base/paths.h,
// write_error_text) in the same words everywhere, through the host's message box. A file left
// alone because the player made it read-only is told once per run (the first failed write of
// that file): the player chose it, and a game that writes the file again and again (saves)
// should not ask for attention at every write. A write that the player has just asked for (a
// menu command) is told every time: it did not happen.
//
// GUI thread (or a thread whose host runs the box on the GUI thread, see base/host.h).
#pragma once
#include <string>
#include <string_view>

#include "base/host.h"

// "ファイルを書き込めませんでした。" with the file and the reason.
std::string write_failure_text(std::string_view file, int error);

// Shows write_failure_text in a message box (OK, exclamation) owned by owner. Returns true
// when the box was shown; false for error 0 and for a read-only file already told in this run
// (unless asked: the player asked for this write).
bool tell_write_failure(WindowId owner, std::string_view file, int error,
                        std::string_view caption = "pelto 通知", bool asked = false);

// Forgets which read-only files were told (for tests, which play several runs in one process).
void forget_told_write_failures();
