// The pictures the picture module decodes: finding and loading the module, reading the file,
// and the messages of the puzzle's loader.
#include "graphics/picture_other.h"
#include "base/i18n.h"

#include <dlfcn.h>
#include <unistd.h>

#include <new>

#include <cctype>
#include <mutex>
#include <vector>

#include "base/host.h"
#include "base/paths.h"
#include "base/trace.h"
#include "graphics/picture_module.h"

namespace {

constexpr long kMaxFileBytes = long(512) << 20;

// Made at its first use, so a test may name its module while the program starts.
struct ModuleState {
    std::mutex mutex;
    std::string file;  // set by tests; empty: the default places
    PictureModuleEntry entry = nullptr;
    bool tried = false;
};
ModuleState& module_state() {
    static ModuleState state;
    return state;
}

// Beside the program (a game folder), or where an installed program keeps its private files
// (PELTO_PICTURES_FROM_BIN, relative to the program's folder). Only these absolute paths are
// tried; the library search path is never asked.
std::vector<std::string> module_candidates() {
    if (!module_state().file.empty()) return {module_state().file};
    const std::string dir = program_folder();  // with its trailing '/'
    if (dir.empty()) return {};
    std::vector<std::string> out{dir + kPictureModuleFile};
#ifdef PELTO_PICTURES_FROM_BIN
    out.push_back(dir + PELTO_PICTURES_FROM_BIN + kPictureModuleFile);
#endif
    return out;
}

// The module's entry point, loading the module at the first call; it stays loaded to the end
// of the program (libvips' threads outlive any one picture). Null when there is none.
PictureModuleEntry module_entry() {
    ModuleState& m = module_state();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.tried) return m.entry;
    m.tried = true;
    for (const std::string& path : module_candidates()) {
        if (::access(path.c_str(), R_OK) != 0) continue;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            trace_line("picture", "picture module %s not loaded: %s\n", path.c_str(), why ? why : "");
            continue;
        }
        m.entry = reinterpret_cast<PictureModuleEntry>(::dlsym(handle, kPictureModuleEntry));
        if (m.entry) return m.entry;
        trace_line("picture", "picture module %s has no entry point\n", path.c_str());
    }
    return nullptr;
}

uint32_t* give_room(void* ctx, int w, int h) {
    auto* pic = static_cast<DecodedPicture*>(ctx);
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxPicturePixels) return nullptr;
    try {
        pic->pixels.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    pic->width = w;
    pic->height = h;
    return pic->pixels.data();
}

int flag_set(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0; }

// The extension of name (after its last dot, if that dot is in the last path component).
std::string extension_of(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t sep = name.find_last_of("/\\");
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
    return name.substr(dot + 1);
}

std::string cased(std::string s, int (*f)(int)) {
    for (char& c : s) c = char(f(static_cast<unsigned char>(c)));
    return s;
}

void report(const std::string& text) { host().message_box(nullptr, text, "pelto", MB_OK); }

}  // namespace

void set_picture_module_file(const std::string& path) {
    ModuleState& m = module_state();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.tried) m.file = path;
}

OtherStatus decode_other_memory(const uint8_t* data, size_t size, DecodedPicture& out, int box, OtherSource* source,
                                const std::atomic<bool>* cancel) {
    out = DecodedPicture{};
    if (source) *source = OtherSource{};
    if (!data || size == 0) return OtherStatus::data_error;
    const PictureModuleEntry entry = module_entry();
    if (!entry) return OtherStatus::unsupported;
    PeltoPictureRequest rq{kPictureModuleVersion, data, size, box, box, kMaxPicturePixels, give_room, &out,
                           cancel ? flag_set : nullptr, const_cast<std::atomic<bool>*>(cancel)};
    PeltoPictureResult res{};
    entry(&rq, &res);
    if (source) *source = OtherSource{res.width, res.height};
    if (res.status != kPictureOk || out.width <= 0 || out.height <= 0) {
        out = DecodedPicture{};
        switch (res.status) {
        case kPictureTooLarge: return OtherStatus::too_large;
        case kPictureUnsupported: return OtherStatus::unsupported;
        default: return OtherStatus::data_error;
        }
    }
    return OtherStatus::ok;
}

OtherStatus decode_other_file(FILE* f, DecodedPicture& out, int box, OtherSource* source,
                              const std::atomic<bool>* cancel) {
    out = DecodedPicture{};
    if (source) *source = OtherSource{};
    std::vector<uint8_t> bytes;
    if (std::fseek(f, 0, SEEK_END) != 0) return OtherStatus::cannot_open;
    const long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return OtherStatus::cannot_open;
    if (size > kMaxFileBytes) return OtherStatus::too_large;
    bytes.resize(size_t(size));
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) return OtherStatus::cannot_open;
    if (cancel && cancel->load(std::memory_order_relaxed)) return OtherStatus::data_error;
    return decode_other_memory(bytes.data(), bytes.size(), out, box, source, cancel);
}

void report_unknown_format(const std::string& name) {
    const std::string ext = cased(extension_of(name), ::toupper);
    report(tr("この形式の画像は読み込めません。(") + (ext.empty() ? std::string(tr("拡張子なし")) : ext) + ")");
}

LoadFailure load_other(const std::string& name, DecodedPicture& out) {
    out = DecodedPicture{};
    const std::string ext = cased(extension_of(name), ::tolower);
    FILE* f = open_regular_file(name);
    if (!f) {
        report(tr("画像が読み込めません。(") + ext + " open error)");
        return LoadFailure::cannot_open;
    }
    OtherSource source;
    const OtherStatus st = decode_other_file(f, out, 0, &source);
    std::fclose(f);
    switch (st) {
    case OtherStatus::ok:
        return LoadFailure::none;
    case OtherStatus::cannot_open:
        report(tr("画像が読み込めません。(") + ext + " open error)");
        return LoadFailure::cannot_open;
    case OtherStatus::too_large:
        if (source.width > 0)
            report(tr("画像が大きすぎて読み込めません。(") + std::to_string(source.width) + "×" + std::to_string(source.height) + ")");
        else
            report(tr("画像が大きすぎて読み込めません。"));
        return LoadFailure::too_large;
    case OtherStatus::unsupported:
        report_unknown_format(name);
        return LoadFailure::not_a_picture;
    case OtherStatus::data_error:
        break;
    }
    report(tr("画像が読み込めません。(") + ext + " data error)");
    return LoadFailure::not_a_picture;
}
