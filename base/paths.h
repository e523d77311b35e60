// The one path resolver every file the game opens goes through.
//
// Names come from settings files, saved games and built-in tables written for a system where a
// backslash separates folders and letter case does not matter. resolve_path turns such a name
// into the path of the file that is meant: backslashes become folder separators, and when the
// exact name does not exist each component is matched case-insensitively (ASCII letters) in its
// folder. A name that matches nothing is returned with separators fixed, so a new file is
// created under the name given.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

std::string resolve_path(std::string_view name);

// The longest path the system opens, in bytes (PATH_MAX less its terminating zero). Paths are
// bytes: whatever the file system gives is kept, whether or not it reads as UTF-8.
inline constexpr size_t kPathMax = 4095;

// fopen through the resolver. Opening for writing ("w", "a", ...) reuses an existing file whose
// name differs only in case, otherwise creates the name given.
FILE* open_file(std::string_view name, const char* mode);

bool file_exists(std::string_view name);

// Opens name through the resolver for binary reading, but only when it is a regular file: a
// pipe, device, socket or folder gives nullptr (errno EINVAL for those) without waiting. The
// type is checked on the opened descriptor, so the file checked is the file read. Every reader
// of files named from outside (pictures, saved games, text files) opens them this way.
FILE* open_regular_file(std::string_view name);

// Writes data to name atomically: a temporary file in the same folder, flushed, then renamed
// over the old file. Returns false (and leaves the old file untouched) when anything fails.
// error, when given, receives the errno of a failure (0 on success).
bool write_file_atomic(std::string_view name, std::string_view data, int* error = nullptr);
// A short text for the player that says why a write failed (errno).
std::string write_error_text(int error);

// The folder of the running program, with a trailing '/'; empty when it cannot be found.
std::string program_folder();

// Makes a path absolute against base (a folder); absolute paths are returned unchanged.
// Backslashes are folder separators.
std::string make_absolute(std::string_view path, std::string_view base);
