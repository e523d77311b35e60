// Feeds arbitrary bytes to the settings reader as the content of a settings file, writes the
// record back, and checks that the written text reads back to the same text.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "settings/settings.h"
#include "settings/textfile.h"
#include "base/paths.h"
#include "tests/fuzz/fuzz_common.h"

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
    if (!plain(s.picture_dir) || !plain(s.back_img)) return false;
    for (const std::string& w : s.web)
        if (!plain(w)) return false;
    if (!(std::fabs(s.sweep_factor) < 1e15)) return false;
    for (double v : s.picture_fade)
        if (!(std::fabs(v) < 1e15)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The reader looks for the background picture in the current folder, so each input is read
    // in a folder of our own. It holds the default background picture, so that the picture
    // check finds what the defaults name and touches nothing else.
    OwnFolder::make("/tmp/fuzz-settings-XXXXXX", argc, argv);
    OwnFolder::In in;
    if (::mkdir("bkimg", 0755) != 0) ::abort();
    FILE* f = std::fopen("bkimg/タイル１.BMP", "wb");
    if (!f) ::abort();
    std::fclose(f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string again, want_text;
    {
        OwnFolder::In in;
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
