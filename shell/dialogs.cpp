#include "shell/dialogs.h"

#include <cctype>

#include "base/i18n.h"
#include "base/paths.h"
#include "base/trace.h"

FileDialogRequest file_dialog_request(FileDialogKind kind, const Settings& s) {
    FileDialogRequest r;
    r.title = tr("選択");
    r.folder = s.picture_dir;
    switch (kind) {
    case FileDialogKind::picture:
        r.filters = {{tr("ビットマップ(*.bmp)"), "*.bmp"}, {tr("ｊｐｅｇ(*.jpg)"), "*.jpg;*.jpeg"},
                     {tr("その他の画像(*.png *.webp *.gif *.tif *.heic *.avif)"),
                      "*.png;*.webp;*.gif;*.tif;*.tiff;*.heic;*.heif;*.avif"},
                     {tr("すべての画像"), "*.bmp;*.jpg;*.jpeg;*.png;*.webp;*.gif;*.tif;*.tiff;*.heic;*.heif;*.avif"}};
        r.initial_filter = 4;  // every picture the game reads: photos come in many formats now
        r.file_must_exist = true;
        break;
    case FileDialogKind::bmp_export:
        r.save = true;
        r.filters = {{tr("ビットマップ(*.bmp)"), "*.bmp"}};
        break;
    case FileDialogKind::save_game:
        r.save = true;
        r.filters = {{tr("テキスト(*.txt)"), "*.txt"}};
        break;
    case FileDialogKind::load_game:
        r.filters = {{tr("テキスト(*.txt)"), "*.txt"}};
        r.file_must_exist = true;
        break;
    }
    return r;
}

std::string with_extension(std::string name, const char* ext) {
    const std::string e = ext;
    bool has = name.size() >= 5;
    for (size_t i = 0; has && i < e.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(name[name.size() - e.size() + i]);
        unsigned char b = static_cast<unsigned char>(e[i]);
        has = std::toupper(a) == std::toupper(b);
    }
    if (!has) name += e;
    return name;
}

std::string folder_of(const std::string& path) {
    const size_t at = path.find_last_of("/\\");
    if (at == std::string::npos) return path;
    // A file directly in the root keeps the root as its folder.
    return at == 0 ? path.substr(0, 1) : path.substr(0, at);
}

namespace {
// Runs one dialog: empties the buffer, shows the dialog, and hands a chosen path to own_step.
// A path longer than the system opens is refused as though the dialog had been cancelled, so no
// later step has to cut a path short.
template <class OwnStep>
int run_dialog(const char* name, const FileDialogRequest& req, WindowId owner, std::string& path,
               OwnStep own_step) {
    trace_line("win98", "%s start\n", name);
    path.clear();
    std::string chosen;
    if (host().file_dialog(owner, req, chosen) && !chosen.empty()) {
        chosen = own_step(chosen);
        if (chosen.size() <= kPathMax) {
            path = chosen;
            trace_line("win98", "%s end (TRUE)\n", name);
            return 1;
        }
    }
    trace_line("win98", "%s end (FALSE)\n", name);
    return 0;
}
std::string as_is(std::string p) { return p; }
}  // namespace

int file_select(Settings& s, WindowId owner, std::string& path) {
    int r = run_dialog("file_select", file_dialog_request(FileDialogKind::picture, s), owner, path, as_is);
    // The browser, the next dialog and the settings file follow the player to that folder, when
    // the settings file can hold its name.
    if (r) {
        std::string folder = folder_of(path);
        if (folder.size() <= Settings::kTextMax) s.picture_dir = std::move(folder);
    }
    return r;
}

int out_file_select(const Settings& s, WindowId owner, std::string& path) {
    return run_dialog("out_file_select", file_dialog_request(FileDialogKind::bmp_export, s), owner,
                      path, [](std::string p) { return with_extension(std::move(p), ".bmp"); });
}

int save_file_select(const Settings& s, WindowId owner, std::string& path) {
    return run_dialog("save_file_select", file_dialog_request(FileDialogKind::save_game, s), owner,
                      path, [](std::string p) { return with_extension(std::move(p), ".txt"); });
}

int load_file_select(const Settings& s, WindowId owner, std::string& path) {
    return run_dialog("load_file_select", file_dialog_request(FileDialogKind::load_game, s), owner,
                      path, as_is);
}
