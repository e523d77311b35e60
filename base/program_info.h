// What a program says on the terminal when asked with --help or --version: answered before any
// window opens, so it works on a machine without a display and never shows a message box.
#pragma once
#include <cstdio>

struct ProgramInfo {
    const char* name;     // the program's file name
    const char* version;  // the version it was built as
    const char* usage;    // the help text, ending in a newline
};

// When the command line (argv after the program's name) is exactly one of --help, -h or
// --version, prints the answer to out and returns true; any other command line is left alone
// (a picture really named "--help" is given as ./--help).
bool answer_info_request(int argc, char** argv, const ProgramInfo& info, std::FILE* out);
