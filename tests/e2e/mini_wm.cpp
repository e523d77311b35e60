// A very small window manager for the end-to-end tests: it announces itself the way desktop
// window managers do (_NET_SUPPORTING_WM_CHECK) and maps every window it is asked to map, with
// a frame it only pretends to draw: a one-pixel border and a title bar, told to the window as
// _NET_FRAME_EXTENTS. A window asked for at (x, y) gets its frame there and so lies inside it;
// a window that asks to be maximised is sized to fill the screen below a 30-pixel title strip,
// and goes back to the size and place it asked for when it is un-maximised (_NET_WM_STATE).
// Both happen after the request and not before, as with real window managers.
// Like them it gives the keyboard to a window it maps, unless the window asks not to be
// activated (_NET_WM_USER_TIME 0), and a click on a window raises it and gives it the keyboard;
// a window that belongs to another (WM_TRANSIENT_FOR) is kept above it.
// Runs until killed. Exits 2 when another window manager runs or there is no display.
//
// `mini_wm --unmaximise WINDOW` instead asks the running window manager to un-maximise the
// window (a decimal or 0x id), as a task bar does, and exits.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int kTitleStrip = 30;  // the title bar of a maximised window
constexpr uint32_t kBorder = 1, kTitle = 23;  // the frame of any other window

xcb_connection_t* c;
const xcb_screen_t* screen;

xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The 32-bit values of a property, of any type.
std::vector<uint32_t> values_of(xcb_window_t w, xcb_atom_t prop) {
    std::vector<uint32_t> out;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (r && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

struct Atoms {
    xcb_atom_t check, state, max_v, max_h, extents, user_time;
};
Atoms a;

struct Geometry {
    int16_t x, y;
    uint16_t w, h;
};
std::map<xcb_window_t, Geometry> normal;  // the place each managed window asked for
std::map<xcb_window_t, bool> maximised;

void set_extents(xcb_window_t w, uint32_t left, uint32_t right, uint32_t top, uint32_t bottom) {
    const uint32_t e[] = {left, right, top, bottom};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, a.extents, XCB_ATOM_CARDINAL, 32, 4, e);
}

void maximise(xcb_window_t w) {
    const uint32_t g[] = {0, kTitleStrip, screen->width_in_pixels, uint32_t(screen->height_in_pixels - kTitleStrip)};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, g);
    set_extents(w, 0, 0, kTitleStrip, 0);
    const xcb_atom_t st[] = {a.max_v, a.max_h};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, a.state, XCB_ATOM_ATOM, 32, 2, st);
    maximised[w] = true;
}

// The window inside its frame at the place it asked for.
void place_normal(xcb_window_t w) {
    const Geometry g = normal[w];
    const uint32_t v[] = {uint32_t(g.x + int(kBorder)), uint32_t(g.y + int(kTitle)), g.w, g.h};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, v);
    set_extents(w, kBorder, kBorder, kTitle, kBorder);
    std::vector<uint32_t> st;
    for (uint32_t s : values_of(w, a.state))
        if (s != a.max_v && s != a.max_h) st.push_back(s);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, a.state, XCB_ATOM_ATOM, 32, uint32_t(st.size()), st.data());
    maximised[w] = false;
}

// Raises w, then every mapped window that belongs to it, so those stay above it.
void raise_with_owned(xcb_window_t w) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    for (const auto& [other, g] : normal) {
        const std::vector<uint32_t> owner = values_of(other, XCB_ATOM_WM_TRANSIENT_FOR);
        if (other != w && !owner.empty() && owner[0] == w) xcb_configure_window(c, other, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
}

void focus(xcb_window_t w) { xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME); }

void on_map_request(xcb_window_t w) {
    if (xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)) {
        normal[w] = Geometry{geo->x, geo->y, geo->width, geo->height};
        std::free(geo);
    }
    bool v = false, h = false;
    for (uint32_t s : values_of(w, a.state)) v |= s == a.max_v, h |= s == a.max_h;
    if (v && h)
        maximise(w);
    else
        place_normal(w);
    // Clicks reach the window through the manager first, which raises it and hands them on.
    xcb_grab_button(c, 0, w, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                    XCB_BUTTON_INDEX_ANY, XCB_MOD_MASK_ANY);
    xcb_map_window(c, w);
    raise_with_owned(w);
    const std::vector<uint32_t> t = values_of(w, a.user_time);
    if (t.empty() || t[0] != 0) focus(w);
}

void on_button_press(const xcb_button_press_event_t* e) {
    raise_with_owned(e->event);
    focus(e->event);
    xcb_allow_events(c, XCB_ALLOW_REPLAY_POINTER, e->time);
}

// _NET_WM_STATE: data 0 is remove (0), add (1) or toggle (2), data 1 and 2 the states.
void on_state_request(const xcb_client_message_event_t* m) {
    const xcb_window_t w = m->window;
    const uint32_t* d = m->data.data32;
    const bool about_max = d[1] == a.max_v || d[1] == a.max_h || d[2] == a.max_v || d[2] == a.max_h;
    if (!about_max || !normal.count(w)) return;
    const bool want = d[0] == 1 || (d[0] == 2 && !maximised[w]);
    if (want && !maximised[w]) {
        if (xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)) {
            normal[w] = Geometry{int16_t(geo->x - int(kBorder)), int16_t(geo->y - int(kTitle)), geo->width, geo->height};
            std::free(geo);
        }
        maximise(w);
    } else if (!want && maximised[w]) {
        place_normal(w);
    }
}

void on_configure_request(const xcb_configure_request_event_t* r) {
    std::vector<uint32_t> values;
    uint16_t mask = 0;
    auto take = [&](uint16_t bit, uint32_t value) {
        if (r->value_mask & bit) mask |= bit, values.push_back(value);
    };
    take(XCB_CONFIG_WINDOW_X, uint32_t(r->x));
    take(XCB_CONFIG_WINDOW_Y, uint32_t(r->y));
    take(XCB_CONFIG_WINDOW_WIDTH, r->width);
    take(XCB_CONFIG_WINDOW_HEIGHT, r->height);
    take(XCB_CONFIG_WINDOW_BORDER_WIDTH, r->border_width);
    take(XCB_CONFIG_WINDOW_SIBLING, r->sibling);
    take(XCB_CONFIG_WINDOW_STACK_MODE, r->stack_mode);
    xcb_configure_window(c, r->window, mask, values.data());
}

// Sends the un-maximise request for the window to the root window, as a task bar does.
int unmaximise(const char* id) {
    const xcb_window_t w = xcb_window_t(std::strtoul(id, nullptr, 0));
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = a.state;
    m.data.data32[0] = 0;
    m.data.data32[1] = a.max_v;
    m.data.data32[2] = a.max_h;
    m.data.data32[3] = 1;  // from an application
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
    return 0;
}

void announce() {
    const xcb_window_t me = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, me, screen->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, me, a.check, XCB_ATOM_WINDOW, 32, 1, &me);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, a.check, XCB_ATOM_WINDOW, 32, 1, &me);
    const xcb_atom_t supported[] = {a.check, a.state, a.max_v, a.max_h, a.extents, a.user_time};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 6, supported);
}

}  // namespace

int main(int argc, char** argv) {
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    a = Atoms{atom("_NET_SUPPORTING_WM_CHECK"), atom("_NET_WM_STATE"), atom("_NET_WM_STATE_MAXIMIZED_VERT"),
              atom("_NET_WM_STATE_MAXIMIZED_HORZ"), atom("_NET_FRAME_EXTENTS"), atom("_NET_WM_USER_TIME")};
    if (argc == 3 && std::strcmp(argv[1], "--unmaximise") == 0) return unmaximise(argv[2]);

    const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_request_check(c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &redirect))) return 2;
    announce();
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) {
        switch (ev->response_type & 0x7F) {
        case XCB_MAP_REQUEST: on_map_request(reinterpret_cast<xcb_map_request_event_t*>(ev)->window); break;
        case XCB_CONFIGURE_REQUEST: on_configure_request(reinterpret_cast<xcb_configure_request_event_t*>(ev)); break;
        case XCB_BUTTON_PRESS: on_button_press(reinterpret_cast<xcb_button_press_event_t*>(ev)); break;
        case XCB_CLIENT_MESSAGE: {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(ev);
            if (m->type == a.state) on_state_request(m);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t w = reinterpret_cast<xcb_destroy_notify_event_t*>(ev)->window;
            normal.erase(w);
            maximised.erase(w);
            break;
        }
        default:
            break;
        }
        xcb_flush(c);
        std::free(ev);
    }
    return 0;
}
