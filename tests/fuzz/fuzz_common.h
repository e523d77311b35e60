// What the fuzz targets share: a host that keeps message boxes quiet, the check every picture
// decoder's result must pass, and a folder of their own for readers that look in the current one.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/picture_bmp.h"
#include "base/host.h"

// Message boxes would print a line per input; every question is answered with its first button.
class QuietHost final : public Host {
public:
    int message_box(WindowId, std::string_view, std::string_view, unsigned) override { return IDOK; }
};

// A refused stream leaves an empty picture; an accepted one has the size it reports, within the
// limit, with colour words only, and goes into a bitmap of the given type as it is.
inline void check_decoded(bool accepted, DecodedPicture& pic, int64_t max_pixels, int bit_type) {
    if (!accepted) {
        if (pic.width != 0 || pic.height != 0 || !pic.pixels.empty()) std::abort();
        return;
    }
    if (pic.width <= 0 || pic.height <= 0 || pic.pixels.size() != size_t(pic.width) * size_t(pic.height) ||
        int64_t(pic.pixels.size()) > max_pixels)
        std::abort();
    for (uint32_t p : pic.pixels)
        if (p > 0xFFFFFFu) std::abort();
    BitMap bm(bit_type, 1, 1, "fuzz", __LINE__);
    const int w = pic.width, h = pic.height;
    bm.replace_pixels(w, h, std::move(pic.pixels));
    if (bm.width() != w || bm.height() != h) std::abort();
}

// A folder of the target's own under /tmp, for readers that find their files in the current
// folder. Each input is read inside it (OwnFolder::In); between inputs the fuzzer is back in the
// folder it was started in, where it finds the corpus and the other paths it was given.
class OwnFolder {
public:
    // From LLVMFuzzerInitialize: makes the folder (removed when the fuzzer ends) from a name
    // such as "/tmp/fuzz-skin-XXXXXX", and writes the input that crashes a reader where the
    // fuzzer was started, as with the other targets, not into our folder: unless told
    // otherwise, the crash file's name gets the start folder in front.
    static void make(const char* pattern, int* argc, char*** argv) {
        Data& d = data();
        d.start = ::open(".", O_RDONLY | O_DIRECTORY);
        std::strncpy(d.folder, pattern, sizeof d.folder - 1);
        if (d.start < 0 || !::mkdtemp(d.folder)) std::abort();
        std::atexit([] { std::filesystem::remove_all(data().folder); });
        for (int i = 1; i < *argc; ++i) {
            const std::string_view a = (*argv)[i];
            if (a.rfind("-artifact_prefix=", 0) == 0 || a.rfind("-exact_artifact_path=", 0) == 0) return;
        }
        d.prefix = "-artifact_prefix=" + std::filesystem::current_path().string() + "/";
        d.args.assign(*argv, *argv + *argc);
        d.args.push_back(d.prefix.data());
        d.args.push_back(nullptr);
        *argv = d.args.data();
        ++*argc;
    }
    static const char* path() { return data().folder; }

    // The folder is the current one for the life of the object.
    class In {
    public:
        In() {
            if (::chdir(data().folder) != 0) std::abort();
        }
        ~In() {
            if (::fchdir(data().start) != 0) std::abort();
        }
        In(const In&) = delete;
        In& operator=(const In&) = delete;
    };

private:
    struct Data {
        char folder[64] = {};
        int start = -1;  // the folder the fuzzer was started in
        std::string prefix;
        std::vector<char*> args;
    };
    static Data& data() {
        static Data d;
        return d;
    }
};
