#include "base/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <strings.h>
#include <vector>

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

}  // namespace

std::string resolve_path(std::string_view name) {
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

std::string write_error_text(int error) {
    if (error == ENOSPC || error == EDQUOT) return "ディスクがいっぱいです";
    return std::strerror(error);
}

bool write_file_atomic(std::string_view name, std::string_view data, int* error) {
    int dummy = 0;
    int& err = error ? *error : dummy;
    err = 0;
    std::string target = resolve_path(name);
    if (target.empty()) return err = ENOENT, false;
    // Keep the content of a link's target current rather than replacing the link.
    char real[PATH_MAX];
    if (::realpath(target.c_str(), real)) target = real;
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string tmpl = dir + ".pelto-tmp-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) return err = errno, false;
    bool ok = true;
    const char* p = data.data();
    size_t left = data.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false, err = n < 0 ? errno : EIO;
        else { p += n; left -= size_t(n); }
    }
    struct stat st{};
    // A replaced file keeps its permissions; a new one gets the usual ones.
    mode_t m = 0644;
    if (::stat(target.c_str(), &st) == 0) m = st.st_mode & 07777;
    else { mode_t um = ::umask(0); ::umask(um); m = 0666 & ~um; }
    ::fchmod(fd, m);
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && ::rename(buf.data(), target.c_str()) != 0) ok = false, err = errno;
    if (!ok) ::unlink(buf.data());
    return ok;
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
