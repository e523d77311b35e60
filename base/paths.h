// The one path resolver every file the game opens goes through.
//
// Names come from settings files, saved games and built-in tables written for a system where a
// backslash separates folders and letter case does not matter. resolve_path turns such a name
// into the path of the file that is meant: backslashes become folder separators, and when the
// exact name does not exist each component is matched case-insensitively (ASCII letters) in its
// folder. A name that matches nothing is returned with separators fixed, so a new file is
// created under the name given. A name that exists exactly as given (a Linux name may hold a
// backslash) is that file.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

std::string resolve_path(std::string_view name);

// The longest path the system opens, in bytes (PATH_MAX less its terminating zero). Paths are
// bytes: whatever the file system gives is kept, whether or not it reads as UTF-8.
inline constexpr size_t kPathMax = 4095;

// fopen through the resolver. Opening for writing ("w", "a", "r+", ...) reuses an existing file
// whose name differs only in case, otherwise creates the name given; it refuses (nullptr, errno
// EPERM) a link that another user made and a name in the folder refuse_writes_in names.
FILE* open_file(std::string_view name, const char* mode);

bool file_exists(std::string_view name);

// Opens name through the resolver for binary reading, but only when it is a regular file: a
// pipe, device, socket or folder gives nullptr (errno EINVAL for those) without waiting. The
// type is checked on the opened descriptor, so the file checked is the file read. Every reader
// of files named from outside (pictures, saved games, text files) opens them this way.
FILE* open_regular_file(std::string_view name);

// Writes data to name atomically: a temporary file in the same folder (".pelto-tmp-" and six
// letters, locked while it is being written), flushed to the disk, renamed over the old file,
// and the folder flushed so that the rename outlives a power cut. A replaced file keeps its
// permissions; a new one gets the usual ones.
//
// Whose file it is matters: a link that the player (or root) made is followed, and its target's
// content replaced; a link that another user made is not followed and nothing is written
// (kWriteForeignLink). A file the player cannot write (made read-only with chmod a-w) is left
// alone (EROFS), whatever root's rights would allow. Nothing is written in the folder that
// refuse_writes_in names (kWriteRefusedFolder).
//
// Returns false, leaves the old file as it was and removes its own temporary file when anything
// fails; error (when given) receives the errno of the failure or one of the refusals below, and
// 0 on success. write_error_text says why for the player.
bool write_file_atomic(std::string_view name, std::string_view data, int* error = nullptr);

// The same checks and the same all-or-nothing replacement, without waiting for the disk (no
// flush): for exports of many files (up to a thousand pieces), where a power cut may lose the
// newest files but the time of a thousand flushes would be the player's.
bool write_file_unflushed(std::string_view name, std::string_view data, int* error = nullptr);

// Why nothing may be written to name, or 0: the refusals of write_file_atomic (a link of another
// user, the folder refuse_writes_in names), for a writer that creates its file by other means
// (O_CREAT | O_EXCL, which follows no link, still belongs in a folder the game may write).
int write_refusal(std::string_view name);

// Refusals of the writers beside the system's errno values (which all lie below 200).
enum : int {
    kWriteRefusedFolder = 10001,  // the game plays without a folder it may write (base/game_folder.h)
    kWriteForeignLink = 10002,    // the name is a link that another user made
};

// A short Japanese reason for the player: "ディスクがいっぱいです" for a full disk or quota,
// "読み取り専用のファイルです" for a read-only file, texts of the game's own for its refusals,
// otherwise the system's text for the error. Empty for 0.
std::string write_error_text(int error);

// From now on every write into folder or a folder below it is refused with kWriteRefusedFolder
// (write_file_atomic, write_file_unflushed and open_file for writing): the program plays from a
// folder it must not write, as base/game_folder.h decides. An empty text lifts the refusal.
void refuse_writes_in(const std::string& folder);

// Removes the temporary files that writers killed in the middle of a write left in folder: only
// ".pelto-tmp-*" regular files of the player's own that are older than min_age_seconds and that
// no writer holds locked (write_file_atomic locks its file until the rename). The age keeps a
// file that another program (peltorc, a second game) has just created; the lock keeps one whose
// writer is slow, for instance waiting for a disk. Returns how many were removed.
int remove_stale_temporaries(const std::string& folder, int min_age_seconds = 60);

// The folder of the running program, with a trailing '/'; empty when it cannot be found.
std::string program_folder();

// Makes a path absolute against base (a folder); absolute paths are returned unchanged.
// Backslashes are folder separators.
std::string make_absolute(std::string_view path, std::string_view base);
