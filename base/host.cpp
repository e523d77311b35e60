#include "base/host.h"

#include <cstdio>

namespace {
class StderrHost final : public Host {
public:
    int message_box(WindowId, std::string_view text, std::string_view caption,
                    unsigned type) override {
        std::fprintf(stderr, "[%.*s] %.*s\n", int(caption.size()), caption.data(),
                     int(text.size()), text.data());
        // Without a person to ask, take the first button, as a default button would.
        switch (type & 0xF) {
        case MB_YESNO: case MB_YESNOCANCEL: return IDYES;
        default: return IDOK;
        }
    }
};
StderrHost g_stderr_host;
Host* g_host = &g_stderr_host;
}  // namespace

Host& host() { return *g_host; }

Host* set_host(Host* h) {
    Host* prev = g_host;
    g_host = h ? h : &g_stderr_host;
    return prev;
}
