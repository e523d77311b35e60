#include "base/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <strings.h>
#include <vector>

#include "base/i18n.h"

namespace {

bool exists(const std::string& p) {
    struct stat st{};
    return ::lstat(p.c_str(), &st) == 0;
}

// The entry of folder dir whose name equals name ignoring ASCII case; empty when none.
std::string find_in_folder(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string fix_separators(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

constexpr char kTempPrefix[] = ".pelto-tmp-";

// The folder (canonical) that nothing may be written in; empty when writes go anywhere.
std::mutex g_refusal_mutex;
std::string g_refused_folder;

bool player_or_root(uid_t uid) { return uid == ::geteuid() || uid == 0; }

// The folder part of a path, with its trailing '/'; empty for a bare name (the current folder).
std::string folder_part(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows the links of path that the player (or root) made, up to the name that is no link (it
// may not exist yet). 0, or kWriteForeignLink at a link of another user, ELOOP for a circle.
int follow_own_links(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        if (!player_or_root(st.st_uid)) return kWriteForeignLink;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return n < 0 ? errno : EINVAL;
        std::string to(buf, size_t(n));
        path = to[0] == '/' ? to : folder_part(path) + to;
    }
    return ELOOP;
}

// Whether a write into folder (an existing one; empty: the current folder) is refused.
bool in_refused_folder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_refusal_mutex);
    if (g_refused_folder.empty()) return false;
    char real[PATH_MAX];
    if (!::realpath(folder.empty() ? "." : folder.c_str(), real)) return false;  // the write fails anyway
    const std::string f = real;
    const std::string& r = g_refused_folder;
    return f == r || (f.size() > r.size() && f.compare(0, r.size(), r) == 0 && (r == "/" || f[r.size()] == '/'));
}

// Why nothing may be written to path (resolved; links of the player followed into it), or 0.
// A name in the refused folder is refused wherever its link leads, and so is a link into it.
int refusal_of(std::string& path) {
    if (in_refused_folder(folder_part(path))) return kWriteRefusedFolder;
    if (const int e = follow_own_links(path)) return e;
    if (in_refused_folder(folder_part(path))) return kWriteRefusedFolder;
    return 0;
}

// Whether the player may change an existing file: a file without any write permission is
// read-only for root too (whose access() would say yes), otherwise the system decides.
bool may_change(const std::string& path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0) return false;
    return ::geteuid() == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

int write_all(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        p += n;
        left -= size_t(n);
    }
    return 0;
}

// The permissions of the new file: those of the file it replaces, else the usual ones.
mode_t new_file_mode(const struct stat* old) {
    if (old) return old->st_mode & 07777;
    const mode_t um = ::umask(0);
    ::umask(um);
    return 0666 & ~um;
}

// Writes data under a temporary name beside target and renames it into place; flushed to the
// disk when durable. Returns 0 or the errno of the failure.
int write_temp_and_rename(const std::string& target, std::string_view data, const struct stat* old, bool durable) {
    const std::string dir = folder_part(target);
    std::string tmpl = dir + kTempPrefix + "XXXXXX";
    std::vector<char> tmp(tmpl.begin(), tmpl.end());
    tmp.push_back('\0');
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    // Held until the rename: start-up's clean-up leaves a file alone while its writer lives.
    ::flock(fd, LOCK_EX | LOCK_NB);
    int err = write_all(fd, data);
    if (!err && ::fchmod(fd, new_file_mode(old)) != 0) err = errno;
    if (!err && durable && ::fsync(fd) != 0) err = errno;
    if (!err && ::rename(tmp.data(), target.c_str()) != 0) err = errno;
    if (err) ::unlink(tmp.data());
    // After a successful flush and rename the file is in place; closing has nothing left to fail.
    ::close(fd);
    if (!err && durable) {
        // The rename itself lives in the folder: flushed too, so a power cut cannot undo it.
        const int d = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (d >= 0) {
            ::fsync(d);
            ::close(d);
        }
    }
    return err;
}

int write_replacing(std::string_view name, std::string_view data, bool durable) {
    std::string target = resolve_path(name);
    if (target.empty()) return ENOENT;
    if (const int e = refusal_of(target)) return e;
    struct stat st{};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // The player's chmod a-w says "keep this file": the rename would need only the folder.
    if (exists && S_ISREG(st.st_mode) && !may_change(target, st)) return EROFS;
    return write_temp_and_rename(target, data, exists ? &st : nullptr, durable);
}

// Removes folder dir's entry name when it is a stale temporary file (see the header).
bool remove_if_stale(int dir, const std::string& name, time_t older_than) {
    struct stat st{};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_mtime > older_than) return false;
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat now{};
    bool removed = false;
    // A writer still at work holds the lock; the file checked is the file opened.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &now) == 0 && now.st_ino == st.st_ino &&
        now.st_dev == st.st_dev)
        removed = ::unlinkat(dir, name.c_str(), 0) == 0;
    ::close(fd);
    return removed;
}

}  // namespace

std::string resolve_path(std::string_view name) {
    // A name that exists as it is given is the file meant, even when it holds a backslash (a
    // Linux name may): only a name that does not exist is read as a stored path.
    if (!name.empty() && name.find('\\') != std::string_view::npos && exists(std::string(name))) return std::string(name);
    std::string path = fix_separators(name);
    if (path.empty() || exists(path)) return path;

    // Walk the components, keeping the exact name where it exists and otherwise taking a
    // case-insensitive match. Once a component matches nothing, the rest stays as given.
    std::string out;
    size_t pos = 0;
    if (path[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool lost = false;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string comp = path.substr(pos, slash - pos);
        bool last = slash == path.size();
        if (!comp.empty()) {
            std::string cand = out + comp;
            if (!lost && comp != "." && comp != ".." && !exists(cand)) {
                std::string m = find_in_folder(out, comp);
                if (!m.empty()) cand = out + m;
                else lost = true;
            }
            out = cand;
            if (!last) out += '/';
        } else if (!last && !out.empty() && out.back() != '/') {
            out += '/';
        }
        pos = slash + 1;
    }
    return out;
}

FILE* open_file(std::string_view name, const char* mode) {
    std::string p = resolve_path(name);
    if (p.empty()) return nullptr;
    const bool writes = std::strpbrk(mode, "wa+") != nullptr;
    if (writes && refusal_of(p) != 0) {
        errno = EPERM;
        return nullptr;
    }
    return std::fopen(p.c_str(), mode);
}

FILE* open_regular_file(std::string_view name) {
    std::string p = resolve_path(name);
    if (p.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // Without O_NONBLOCK, opening a pipe that nobody writes to waits forever (and a device
    // may wait too); with it, the open returns at once and fstat tells what was opened.
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    // Reads of a regular file never block anyway; the flag goes so stdio sees a plain file.
    const int flags = ::fcntl(fd, F_GETFL);
    FILE* f = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

bool file_exists(std::string_view name) {
    std::string p = resolve_path(name);
    struct stat st{};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int write_refusal(std::string_view name) {
    std::string target = resolve_path(name);
    return target.empty() ? ENOENT : refusal_of(target);
}

bool write_file_atomic(std::string_view name, std::string_view data, int* error) {
    const int e = write_replacing(name, data, true);
    if (error) *error = e;
    return e == 0;
}

bool write_file_unflushed(std::string_view name, std::string_view data, int* error) {
    const int e = write_replacing(name, data, false);
    if (error) *error = e;
    return e == 0;
}

std::string write_error_text(int error) {
    switch (error) {
    case 0: return {};
    case ENOSPC:
    case EDQUOT: return tr("ディスクがいっぱいです");
    case EROFS: return tr("読み取り専用のファイルです");
    case kWriteRefusedFolder: return tr("ゲームフォルダが安全に使えないため、書き込みません");
    case kWriteForeignLink: return tr("ほかのユーザーが作ったリンクには書き込みません");
    default: {
        char buf[256];
        // The GNU strerror_r: the text may lie in buf or be a constant of the library.
        return ::strerror_r(error, buf, sizeof buf);
    }
    }
}

void refuse_writes_in(const std::string& folder) {
    std::string canonical;
    if (!folder.empty()) {
        char real[PATH_MAX];
        canonical = ::realpath(folder.c_str(), real) ? real : folder;
    }
    std::lock_guard<std::mutex> lock(g_refusal_mutex);
    g_refused_folder = canonical;
}

int remove_stale_temporaries(const std::string& folder, int min_age_seconds) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 0;
    DIR* d = ::fdopendir(::dup(dir));
    if (!d) {
        ::close(dir);
        return 0;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
        if (std::strncmp(e->d_name, kTempPrefix, sizeof kTempPrefix - 1) == 0) names.emplace_back(e->d_name);
    ::closedir(d);
    const time_t now = ::time(nullptr);
    int removed = 0;
    for (const std::string& name : names)
        if (remove_if_stale(dir, name, now - min_age_seconds)) ++removed;
    ::close(dir);
    return removed;
}

std::string program_folder() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string exe(buf, size_t(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    return exe.substr(0, slash + 1);
}

std::string make_absolute(std::string_view path, std::string_view base) {
    std::string p = fix_separators(path);
    if (p.empty() || p[0] == '/') return p;
    std::string b(base);
    if (!b.empty() && b.back() != '/') b += '/';
    if (p.rfind("./", 0) == 0) p.erase(0, 2);
    return b + p;
}
