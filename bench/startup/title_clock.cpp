// Start-up clock: starts a program and reports how long it takes until one of its windows shows
// a title containing a given text. It listens to the X server instead of polling, so the clock
// neither lags nor takes processor time from the program it measures.
//
// Usage: title_clock [-t SECONDS] TEXT PROGRAM [ARGS...]
// Prints the seconds from starting PROGRAM to the title, PROGRAM's peak resident memory in MB up
// to then (VmHWM) and the processor time it took up to then in seconds (user and system, all its
// threads; on a shared machine a steadier figure than the time), then ends PROGRAM (SIGTERM).
// Exits 1
// when the time limit (default 20 s) passes first, 2 on a usage or connection error.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>

namespace {

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::string title_of(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    std::string s;
    if (r) {
        s.assign(static_cast<const char*>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r)));
        std::free(r);
    }
    return s;
}

// The text of /proc/PID/NAME (its first 4 KB); empty when it cannot be read.
std::string proc_file(pid_t pid, const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/%s", int(pid), name);
    std::string text;
    if (FILE* f = std::fopen(path, "r")) {
        char buf[4096];
        text.assign(buf, std::fread(buf, 1, sizeof buf, f));
        std::fclose(f);
    }
    return text;
}

// The peak resident memory of process pid so far, in MB (VmHWM of /proc/PID/status); -1 unknown.
double peak_mb(pid_t pid) {
    const std::string s = proc_file(pid, "status");
    const size_t at = s.find("VmHWM:");
    return at == std::string::npos ? -1 : std::atof(s.c_str() + at + 6) / 1024.0;
}

// The processor time process pid has taken so far, user and system, in seconds; -1 unknown.
double cpu_seconds(pid_t pid) {
    const std::string s = proc_file(pid, "stat");
    // The fields after the command name (in parentheses, which may hold spaces): utime and
    // stime are the 12th and 13th of them.
    const size_t at = s.rfind(')');
    if (at == std::string::npos) return -1;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(s.c_str() + at + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return -1;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    double limit = 20;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "-t") == 0) {
        limit = std::atof(argv[i + 1]);
        i += 2;
    }
    if (argc - i < 2) {
        std::fprintf(stderr, "usage: title_clock [-t SECONDS] TEXT PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string text = argv[i];
    char** program = argv + i + 1;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "title_clock: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t net_name = intern(c, "_NET_WM_NAME");
    const uint32_t sub = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &sub);
    xcb_flush(c);

    auto matches = [&](xcb_window_t w) {
        return title_of(c, w, net_name).find(text) != std::string::npos ||
               title_of(c, w, XCB_ATOM_WM_NAME).find(text) != std::string::npos;
    };

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(program[0], program);
        std::perror("title_clock: exec");
        _exit(127);
    }
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };

    int result = 1;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (elapsed() < limit) {
        xcb_generic_event_t* ev;
        bool found = false;
        while (!found && (ev = xcb_poll_for_event(c))) {
            const uint8_t type = ev->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY) {
                // Follow the new window's properties, then look at the title it may already have.
                const xcb_window_t w = reinterpret_cast<xcb_create_notify_event_t*>(ev)->window;
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
                found = matches(w);
            } else if (type == XCB_PROPERTY_NOTIFY) {
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev);
                if (p->atom == net_name || p->atom == XCB_ATOM_WM_NAME) found = matches(p->window);
            }
            std::free(ev);
        }
        if (found) {
            const double t = elapsed();
            std::printf("%.3f %.1f %.2f\n", t, peak_mb(pid), cpu_seconds(pid));
            result = 0;
            break;
        }
        if (xcb_connection_has_error(c)) break;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "title_clock: the program ended before the title showed\n");
            return 1;
        }
        poll(&pfd, 1, 50);
    }
    if (result != 0) std::fprintf(stderr, "title_clock: no title with \"%s\" within %.0f s\n", text.c_str(), limit);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    return result;
}
