// Feeds arbitrary bytes to the settings reader as the content of a settings file, writes the
// record back, and checks that the written text reads back to the same text.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"
#include "settings/textfile.h"
#include "base/paths.h"

namespace {

Settings read_bytes(std::string_view bytes) {
    Settings s;
    TextFile f;
    f.set_bytes(bytes);
    read_settings(s, f);
    return s;
}

// Records the file format cannot carry unchanged: a text ending in a carriage return (taken as
// part of the line end when read back) and numbers too long for one read of a line.
bool writable_unchanged(const Settings& s) {
    auto plain = [](const std::string& t) { return t.empty() || t.back() != '\r'; };
    if (!plain(s.view_dir) || !plain(s.back_img)) return false;
    for (const std::string& w : s.web)
        if (!plain(w)) return false;
    if (!(std::fabs(s.mmove_factor) < 1e15)) return false;
    for (double v : s.back_gazou_v)
        if (!(std::fabs(v) < 1e15)) return false;
    return true;
}

char g_folder[] = "/tmp/fuzz-settings-XXXXXX";
int g_start = -1;  // the folder the fuzzer was started in
std::string g_prefix;
std::vector<char*> g_args;

void remove_folder() { std::filesystem::remove_all(g_folder); }

// The reader looks for the background picture in the current folder, so each input is read in
// a folder of our own. Between inputs the fuzzer is back in the folder it was started in, where
// it finds the corpus and other paths it was given relative to it.
class InOwnFolder {
public:
    InOwnFolder() {
        if (::chdir(g_folder) != 0) ::abort();
    }
    ~InOwnFolder() {
        if (::fchdir(g_start) != 0) ::abort();
    }
    InOwnFolder(const InOwnFolder&) = delete;
    InOwnFolder& operator=(const InOwnFolder&) = delete;
};

// An input that crashes the reader is written where the fuzzer was started, as with the other
// targets, not into our folder: unless told otherwise, its name gets the start folder in front.
void artifacts_in_start_folder(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        const std::string_view a = (*argv)[i];
        if (a.rfind("-artifact_prefix=", 0) == 0 || a.rfind("-exact_artifact_path=", 0) == 0) return;
    }
    g_prefix = "-artifact_prefix=" + std::filesystem::current_path().string() + "/";
    g_args.assign(*argv, *argv + *argc);
    g_args.push_back(g_prefix.data());
    g_args.push_back(nullptr);
    *argv = g_args.data();
    ++*argc;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    g_start = ::open(".", O_RDONLY | O_DIRECTORY);
    if (g_start < 0 || !::mkdtemp(g_folder)) ::abort();
    std::atexit(remove_folder);
    artifacts_in_start_folder(argc, argv);
    // Our folder holds the default background picture, so that the picture check finds what
    // the defaults name and touches nothing else.
    InOwnFolder in;
    if (::mkdir("bkimg", 0755) != 0) ::abort();
    FILE* f = std::fopen("bkimg/タイル１.BMP", "wb");
    if (!f) ::abort();
    std::fclose(f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string again, want_text;
    {
        InOwnFolder in;
        Settings s = read_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
        if (!writable_unchanged(s)) return 0;
        // A background path that names no picture comes back as "none" with the single colour,
        // whatever background type a later line chose.
        Settings want = s;
        if (!file_exists(want.back_img)) want.back_type = 243, want.back_img = "none";
        again = settings_text(read_bytes(settings_text(s)));
        want_text = settings_text(want);
    }
    if (again != want_text) ::abort();
    return 0;
}
