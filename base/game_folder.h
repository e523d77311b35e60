// Where the game keeps its files: the game folder, made the current directory at start.
//
// A portable folder (the programs with their data beside them, as the build and an unpacked
// archive lay them out) is the game folder itself whenever the player can write it. An
// installed program (its data in <prefix>/share/pelto beside <prefix>/bin) or a program folder
// the player cannot write gets a game folder of each user's own, $XDG_DATA_HOME/pelto
// (~/.local/share/pelto when the variable is unset), so that settings, saved games and exports
// never land among the programs and two users never share them.
//
// Every start gives the user's folder what it lacks of the installed data's top-level entries
// (the first start all of them; a player who empties a folder keeps it empty, one who removes
// it gets it back). The folders are made real (the player adds pictures and tiles, the game
// collects opened pictures into data/ and writes clipboard tiles into bkimg/), the text files
// (sound table, skin description, guide, settings defaults) are copied so that the player may
// edit them, and the other files (pictures, tiles, sounds, skin pictures) are symbolic links to
// the installed ones: read-only data costs no room per user and follows an updated install.
//
// Only a folder that nobody but the player can change holds the player's files (as ssh's
// StrictModes asks of ~/.ssh): the game folder must be the player's own and writable by nobody
// else, and every folder above it must belong to the player or root and be writable by nobody
// else, except a sticky folder (such as /tmp), where nobody may rename or remove another's
// entries. Otherwise another user could put links there that point at the player's own files,
// and the game's next write would replace them. A folder that fails is not used: the player is
// told, and the game plays from its data without writing anything.
//
// GUI thread only, before any window exists.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// Whether a folder may hold the player's files (see above).
enum class FolderTrust {
    trusted,
    missing,          // it (or a folder above it) does not exist or cannot be looked at
    not_a_folder,
    others,           // it belongs to another user
    open_to_others,   // group or others may write in it
    parent_others,    // a folder above it belongs to another user (not root)
    parent_open,      // a folder above it is writable by group or others, and not sticky
};

// What the check needs of one folder on the way, from lstat.
struct FolderEntry {
    bool is_folder = true;
    uid_t owner = 0;
    mode_t mode = 0;  // permission bits with the sticky bit
};

struct FolderVerdict {
    FolderTrust trust = FolderTrust::trusted;
    size_t at = 0;  // the entry of the chain that failed
};

// The rule alone: chain holds the folders from "/" down to the game folder (the last entry).
FolderVerdict judge_folder_chain(const std::vector<FolderEntry>& chain, uid_t player);

struct FolderCheck {
    FolderTrust trust = FolderTrust::trusted;
    std::string where;  // the folder that failed (the game folder or one above it); empty when trusted
};

// The rule for a real folder: its real path (links resolved) is walked from "/".
FolderCheck check_folder(const std::string& folder, uid_t player);

// What the choice of game folder depends on.
struct GameFolderFacts {
    std::string program_folder;    // the running program's folder, trailing '/'; empty: unknown
    // The player can write it, and nobody else can (check_folder): a portable game folder.
    bool program_folder_writable = false;
    std::string installed_data;    // the installed data folder, trailing '/'; empty: none exists
    std::string xdg_data_home;     // $XDG_DATA_HOME as set; may be empty
    std::string home;              // $HOME as set; may be empty
};

struct GameFolderChoice {
    // The game folder, trailing '/'; empty: stay in the current directory.
    std::string folder;
    // Set for a folder of the user's own: where a new one takes its data from (trailing '/').
    std::string seed_from;
    // A folder of the user's own was needed but no home folder is known; folder then names the
    // data folder, read but not written.
    bool no_home = false;
};

// The decision alone, without touching the file system.
GameFolderChoice choose_game_folder(const GameFolderFacts& facts);

// Creates the user's game folder when it does not exist yet (it and every missing folder above
// it readable by its owner only), checks that only the player can change it (check_folder) and
// gives it every top-level entry of seed_from that it lacks, each built under a temporary name
// and moved into place whole; what the folder has stays as it is. Returns an empty text on
// success, otherwise a message for the player; a folder that fails the check is left untouched.
std::string prepare_user_folder(const std::string& folder, const std::string& seed_from);

struct GameFolder {
    // To make the current directory; empty: stay. When the user's folder cannot be had (or
    // cannot be trusted), the data folder: the game plays and reads its data there.
    std::string folder;
    std::string problem;  // a message for the player, empty when all is well
    // False when the program must not write in folder (a problem was told): the program passes
    // it to refuse_writes_in (base/paths.h), and every writer then refuses.
    bool writable = true;
};

// The whole step for a running program: gathers the facts (data_from_bin is the installed data
// folder relative to the program's folder), decides, prepares a user's folder, and removes the
// temporary files that interrupted writes left in a folder it may write (remove_stale_temporaries).
GameFolder open_game_folder(const std::string& program_folder, std::string_view data_from_bin);
