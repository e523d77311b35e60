#include "base/game_folder.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <vector>

#include "base/i18n.h"
#include "base/paths.h"

namespace fs = std::filesystem;

namespace {

std::string with_slash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

bool is_absolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

bool ends_with_nocase(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && ::strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// Files of a game folder that belong to one player's run and are never handed to another: the
// saved game, the emergency save and the trace log.
bool is_players_own(const std::string& name) {
    for (const char* own : {"PELTODT.TXT", "pelto_save.txt", "PELTOTR.TXT"})
        if (::strcasecmp(name.c_str(), own) == 0) return true;
    return false;
}

// Puts one entry of the data folder into the new folder: folders are made, text files copied,
// other regular files linked; the programs (executable files) and a player's own files stay out.
bool seed_entry(const fs::directory_entry& e, const fs::path& rel, const fs::path& to) {
    std::error_code ec;
    const fs::path dest = to / rel;
    if (e.is_directory(ec) && !e.is_symlink(ec)) return fs::create_directory(dest, ec), !ec;
    if (!e.is_regular_file(ec)) return true;  // a dangling link, a pipe, a device: not data
    const std::string name = rel.filename().string();
    const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const bool program = (e.status(ec).permissions() & exec) != fs::perms::none;
    if (program || is_players_own(name)) return true;
    if (ends_with_nocase(name, ".txt")) {
        fs::copy_file(e.path(), dest, ec);
        if (!ec) fs::permissions(dest, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        return !ec;
    }
    const fs::path target = fs::canonical(e.path(), ec);
    if (ec) return false;
    fs::create_symlink(target, dest, ec);
    return !ec;
}

// Seeds one top-level entry of the data folder (and everything under it) into tmp, then moves it
// into the game folder: an entry appears there whole or not at all.
bool seed_top_entry(const fs::directory_entry& top, const fs::path& tmp, const fs::path& folder) {
    std::error_code ec;
    const fs::path name = top.path().filename();
    if (!seed_entry(top, name, tmp)) return false;
    if (!fs::exists(fs::symlink_status(tmp / name, ec))) return true;  // left out on purpose
    if (top.is_directory(ec) && !top.is_symlink(ec)) {
        fs::recursive_directory_iterator it(top.path(), fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!seed_entry(*it, name / it->path().lexically_relative(top.path()), tmp)) return false;
        if (ec) return false;
    }
    // Another start may have put the entry there meanwhile: then that one stays.
    return ::rename((tmp / name).c_str(), (folder / name).c_str()) == 0 ||
           fs::exists(fs::symlink_status(folder / name, ec));
}

// Gives the game folder every top-level entry of the data folder that it lacks.
bool seed_missing(const fs::path& from, const fs::path& folder) {
    std::error_code ec;
    std::string tmpl = (folder / ".pelto-new-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return false;
    const fs::path tmp(buf.data());
    bool ok = true;
    fs::directory_iterator it(from, ec);
    if (ec) ok = false;
    for (; ok && it != fs::directory_iterator(); it.increment(ec)) {
        if (fs::exists(fs::symlink_status(folder / it->path().filename(), ec))) continue;
        ok = seed_top_entry(*it, tmp, folder);
    }
    if (ec) ok = false;
    fs::remove_all(tmp, ec);
    return ok;
}

std::string folder_problem(const std::string& folder) {
    return tr_format("ゲームフォルダ %s を用意できませんでした。設定とゲームの途中経過は保存されません。", folder.c_str());
}

// Tells why a folder that exists is not used: another user could make the game's next write
// replace a file of the player's.
std::string folder_distrust(const std::string& folder, const FolderCheck& c) {
    std::string why = tr("ゲームフォルダ ") + folder;
    switch (c.trust) {
    case FolderTrust::others: why += tr(" の持ち主がほかのユーザーです。"); break;
    case FolderTrust::open_to_others: why += tr(" にはほかのユーザーも書き込めます。"); break;
    case FolderTrust::parent_others: why += tr_format(" の上のフォルダ %s の持ち主がほかのユーザーです。", c.where.c_str()); break;
    case FolderTrust::parent_open: why += tr_format(" の上のフォルダ %s にはほかのユーザーも書き込めます。", c.where.c_str()); break;
    default: return folder_problem(folder);
    }
    return why + tr("\n安全のため、このフォルダには何も書き込みません。設定とゲームの途中経過は保存されません。");
}

// Makes dir and every folder above it that is missing, each readable by its owner only (the
// mode XDG base directories are made with), whatever the umask. False when a file (or anything
// else) stands in the way or a folder cannot be made.
bool make_private_folders(const fs::path& dir) {
    std::error_code ec;
    if (dir.empty()) return false;
    if (fs::is_directory(dir, ec)) return true;
    if (fs::exists(fs::symlink_status(dir, ec))) return false;
    const fs::path parent = dir.parent_path();
    if (parent != dir && !make_private_folders(parent)) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || fs::is_directory(dir, ec);
}

const char* env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

FolderVerdict judge_folder_chain(const std::vector<FolderEntry>& chain, uid_t player) {
    if (chain.empty()) return {FolderTrust::missing, 0};
    for (size_t i = 0; i < chain.size(); ++i) {
        const FolderEntry& e = chain[i];
        const bool open = (e.mode & (S_IWGRP | S_IWOTH)) != 0;
        if (!e.is_folder) return {FolderTrust::not_a_folder, i};
        if (i + 1 == chain.size()) {
            if (e.owner != player) return {FolderTrust::others, i};
            if (open) return {FolderTrust::open_to_others, i};
        } else {
            // Root owns the folders of the system; the player's own are theirs to open.
            if (e.owner != player && e.owner != 0) return {FolderTrust::parent_others, i};
            // In a sticky folder nobody renames or removes another's entry: /tmp holds the way on.
            if (open && !(e.mode & S_ISVTX)) return {FolderTrust::parent_open, i};
        }
    }
    return {};
}

FolderCheck check_folder(const std::string& folder, uid_t player) {
    char real[PATH_MAX];
    if (folder.empty() || !::realpath(folder.c_str(), real)) return {FolderTrust::missing, folder};
    const std::string path = real;
    // "/", "/home", "/home/a", ... down to the folder.
    std::vector<std::string> ways{"/"};
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        if (path.size() > 1) ways.push_back(path.substr(0, slash));
        if (slash == std::string::npos) break;
    }
    std::vector<FolderEntry> chain;
    for (const std::string& w : ways) {
        struct stat st{};
        if (::lstat(w.c_str(), &st) != 0) return {FolderTrust::missing, w};
        chain.push_back({S_ISDIR(st.st_mode), st.st_uid, mode_t(st.st_mode & 07777)});
    }
    const FolderVerdict v = judge_folder_chain(chain, player);
    if (v.trust == FolderTrust::trusted) return {};
    return {v.trust, ways[v.at]};
}

GameFolderChoice choose_game_folder(const GameFolderFacts& f) {
    GameFolderChoice c;
    if (f.program_folder.empty()) return c;
    const std::string program = with_slash(f.program_folder);
    if (f.installed_data.empty() && f.program_folder_writable) {
        c.folder = program;
        return c;
    }
    const std::string data = f.installed_data.empty() ? program : with_slash(f.installed_data);
    // Relative values are to be ignored, as if the variable were not set.
    if (is_absolute(f.xdg_data_home)) c.folder = with_slash(f.xdg_data_home) + "pelto/";
    else if (is_absolute(f.home)) c.folder = with_slash(f.home) + ".local/share/pelto/";
    else {
        c.folder = data;
        c.no_home = true;
        return c;
    }
    c.seed_from = data;
    return c;
}

std::string prepare_user_folder(const std::string& folder, const std::string& seed_from) {
    std::error_code ec;
    fs::path dir = fs::path(folder).lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();
    if (!fs::is_directory(seed_from, ec)) return folder_problem(folder);
    // The player's settings and saved games are theirs alone.
    if (!make_private_folders(dir)) return folder_problem(folder);
    // Checked before anything is written there: an existing folder may be another user's.
    const FolderCheck check = check_folder(dir.string(), ::geteuid());
    if (check.trust != FolderTrust::trusted) return folder_distrust(folder, check);
    return seed_missing(seed_from, dir) ? std::string() : folder_problem(folder);
}

GameFolder open_game_folder(const std::string& program_folder, std::string_view data_from_bin) {
    GameFolderFacts f;
    f.program_folder = program_folder;
    if (!program_folder.empty()) {
        // A program folder that others can change is no place for the player's files, even
        // when the player can write it: the player's own folder is used instead.
        f.program_folder_writable = ::access(program_folder.c_str(), W_OK) == 0 &&
                                    check_folder(program_folder, ::geteuid()).trust == FolderTrust::trusted;
        std::error_code ec;
        const fs::path data = fs::path(program_folder) / fs::path(data_from_bin);
        if (!data_from_bin.empty() && fs::is_directory(data, ec))
            f.installed_data = with_slash(fs::weakly_canonical(data, ec).string());
    }
    f.xdg_data_home = env_or_empty("XDG_DATA_HOME");
    f.home = env_or_empty("HOME");
    const GameFolderChoice c = choose_game_folder(f);
    GameFolder g{c.folder, {}, true};
    if (c.no_home) g.problem = folder_problem("$HOME/.local/share/pelto");
    else if (!c.seed_from.empty()) g.problem = prepare_user_folder(c.folder, c.seed_from);
    if (!g.problem.empty()) {
        // Without a folder of its own the game still reads its data where they lie, and writes
        // nothing.
        g.writable = false;
        if (!c.seed_from.empty()) g.folder = c.seed_from;
    }
    if (g.writable && !g.folder.empty()) remove_stale_temporaries(g.folder);
    return g;
}
