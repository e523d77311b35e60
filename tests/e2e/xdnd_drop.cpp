// Drops files on a window as a file manager does, through the X drag-and-drop protocol (XDND):
// offers the files' addresses (text/uri-list) from a window of its own, enters the target
// window, moves to a point, waits until the target accepts, drops, hands the addresses over
// when the target asks for them and waits until it has finished. xdotool only moves the pointer
// and presses buttons, which starts no drag between programs.
//
// Usage: xdnd_drop WINDOW X Y FILE...   (X, Y: root coordinates inside WINDOW)
// Exits 0 when the target accepted the drop and finished it, 1 when it refused or did not
// answer within 10 seconds, 2 on a usage or connection error.
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_connection_t* c = nullptr;

xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// A file's address: file:// and the path, its bytes other than letters, digits and -._~/
// percent-encoded.
std::string file_uri(const std::string& path) {
    std::string out = "file://";
    for (const unsigned char ch : path) {
        if (std::isalnum(ch) || std::strchr("-._~/", ch)) {
            out += char(ch);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            out += hex;
        }
    }
    return out;
}

void send_message(xcb_window_t to, xcb_atom_t type, uint32_t l0, uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) {
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.window = to;
    ev.type = type;
    ev.format = 32;
    const uint32_t data[5] = {l0, l1, l2, l3, l4};
    std::memcpy(ev.data.data32, data, sizeof data);
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

// The next event, or null once the deadline has passed.
xcb_generic_event_t* next_event(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(c)) return e;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(c)) return nullptr;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, int(left.count()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW X Y FILE...\n");
        return 2;
    }
    const xcb_window_t target = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const uint32_t x = uint32_t(std::atoi(argv[2])), y = uint32_t(std::atoi(argv[3]));
    std::string uris;
    for (int i = 4; i < argc; ++i) uris += file_uri(argv[i]) + "\r\n";

    c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) return 2;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t aware = atom("XdndAware"), enter = atom("XdndEnter"), position = atom("XdndPosition"),
                     status = atom("XdndStatus"), drop = atom("XdndDrop"), finished = atom("XdndFinished"),
                     leave = atom("XdndLeave"), selection = atom("XdndSelection"), copy = atom("XdndActionCopy"),
                     uri_list = atom("text/uri-list");

    // The target's protocol version (its XdndAware property).
    uint32_t version = 0;
    if (xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, target, aware, XCB_ATOM_ATOM, 0, 1), nullptr)) {
        if (xcb_get_property_value_length(r) >= 4) version = *static_cast<const uint32_t*>(xcb_get_property_value(r));
        std::free(r);
    }
    if (version < 3) {
        std::fprintf(stderr, "xdnd_drop: window 0x%x takes no drops\n", target);
        return 1;
    }
    version = version > 5 ? 5 : version;

    // The source window, and a server time from a change of its property.
    const xcb_window_t source = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, source, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 9, "xdnd_drop");
    xcb_flush(c);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    xcb_timestamp_t now = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* e = next_event(deadline)) {
        const bool got = (e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
        if (got) now = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
        std::free(e);
        if (got) break;
    }
    xcb_set_selection_owner(c, source, selection, now);

    send_message(target, enter, source, version << 24, uri_list, 0, 0);
    send_message(target, position, source, 0, (x << 16) | (y & 0xFFFF), now, copy);
    bool accepted = false, dropped = false;
    while (xcb_generic_event_t* e = next_event(deadline)) {
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
            if (m->type == status && !dropped) {
                accepted = (m->data.data32[1] & 1) != 0;
                if (!accepted) {
                    send_message(target, leave, source, 0, 0, 0, 0);
                    std::free(e);
                    std::fprintf(stderr, "xdnd_drop: the target refused the files\n");
                    return 1;
                }
                dropped = true;
                send_message(target, drop, source, 0, now, 0, 0);
            } else if (m->type == finished) {
                std::free(e);
                return 0;
            }
        } else if (type == XCB_SELECTION_REQUEST) {
            const auto* rq = reinterpret_cast<xcb_selection_request_event_t*>(e);
            xcb_selection_notify_event_t n;
            std::memset(&n, 0, sizeof n);
            n.response_type = XCB_SELECTION_NOTIFY;
            n.time = rq->time;
            n.requestor = rq->requestor;
            n.selection = rq->selection;
            n.target = rq->target;
            n.property = XCB_ATOM_NONE;
            if (rq->selection == selection && rq->target == uri_list) {
                const xcb_atom_t prop = rq->property != XCB_ATOM_NONE ? rq->property : rq->target;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, rq->requestor, prop, uri_list, 8, uint32_t(uris.size()), uris.data());
                n.property = prop;
            }
            xcb_send_event(c, 0, rq->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
            xcb_flush(c);
        }
        std::free(e);
    }
    std::fprintf(stderr, "xdnd_drop: no answer from the target (%s)\n", accepted ? "dropped" : "not accepted");
    return 1;
}
