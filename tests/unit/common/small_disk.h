// Disks that fail writes, for the tests of the writers' failures.
//
// SmallDisk mounts a small tmpfs of its own over a folder and can fill it up, so that a write
// there fails as on a full disk (ENOSPC). Mounting needs root (or a mount namespace); without it
// the test is skipped: check mounted(). FileSizeLimit limits the size of every file the process
// writes (RLIMIT_FSIZE, with SIGXFSZ ignored so the write fails with EFBIG): it needs no rights,
// but limits the whole process while it lives.
#pragma once
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class SmallDisk {
public:
    // Mounts a tmpfs of size_kb over folder (made when missing), owned by the running user with
    // the given permissions.
    explicit SmallDisk(const std::string& folder, int size_kb = 64, int mode = 0700) : folder_(folder) {
        std::filesystem::create_directories(folder);
        const std::string options = "size=" + std::to_string(size_kb) + "k,mode=" + to_octal(mode) +
                                    ",uid=" + std::to_string(::geteuid()) + ",gid=" + std::to_string(::getegid());
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }

    // Takes every free block with a file of its own (".filler").
    void fill() const {
        std::ofstream out(folder_ + "/.filler", std::ios::binary);
        const std::vector<char> block(4096, 'f');
        while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {}
        // A last partial block: a write of a single byte more fails too.
        std::ofstream tail(folder_ + "/.filler2", std::ios::binary);
        for (int i = 0; i < 4096 && tail.put('f') && tail.flush(); ++i) {}
    }

private:
    static std::string to_octal(int mode) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%o", mode);
        return buf;
    }
    std::string folder_;
    bool mounted_ = false;
};

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_signal_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, old_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t old_signal_ = SIG_DFL;
};
