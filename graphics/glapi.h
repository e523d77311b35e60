// The graphics library's fatal error report.
#pragma once
#include <functional>

// Ends the program after an internal failure: saves the running game as an emergency save (once),
// appends the report to the trace log (switching it on if needed), shows it in a message box
// with the caption "glapi" (standard error without a GUI) and exits with code 1.
[[noreturn]] void glapi_error(const char* mod, int line, const char* label, long code);

// The running puzzle registers how to save itself; an empty function removes it.
void glapi_set_emergency_save(std::function<void()> save);
// The shape editor reports without a game and names the trace file by a fixed text.
void glapi_set_editor_mode(bool editor);
// How the process ends after the report (std::exit by default); tests replace it with a
// function that throws so the report can be checked.
void glapi_set_exit(void (*exit_fn)(int));
