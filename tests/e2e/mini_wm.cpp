// A very small window manager for the end-to-end tests: it announces itself the way desktop
// window managers do (_NET_SUPPORTING_WM_CHECK) and maps every window it is asked to map, with
// a frame it only pretends to draw: a one-pixel border and a title bar, told to the window as
// _NET_FRAME_EXTENTS. A window asked for at (x, y) gets its frame there and so lies inside it;
// a window that asks to be maximised is sized to fill the screen below a 30-pixel title strip.
// Both happen after the request and not before, as with real window managers.
// Runs until killed. Exits 2 when another window manager runs or there is no display.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kTitleStrip = 30;  // the title bar of a maximised window
constexpr uint32_t kBorder = 1, kTitle = 23;  // the frame of any other window

xcb_connection_t* c;

xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::vector<xcb_atom_t> atoms_of(xcb_window_t w, xcb_atom_t prop) {
    std::vector<xcb_atom_t> out;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (r && r->format == 32) {
        const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

}  // namespace

int main() {
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &redirect))) return 2;

    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK"), state = atom("_NET_WM_STATE");
    const xcb_atom_t max_v = atom("_NET_WM_STATE_MAXIMIZED_VERT"), max_h = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    const xcb_window_t me = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, me, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, me, check, XCB_ATOM_WINDOW, 32, 1, &me);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, check, XCB_ATOM_WINDOW, 32, 1, &me);
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    const xcb_atom_t supported[] = {check, state, max_v, max_h, extents};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 5, supported);
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) {
        switch (ev->response_type & 0x7F) {
        case XCB_MAP_REQUEST: {
            const xcb_window_t w = reinterpret_cast<xcb_map_request_event_t*>(ev)->window;
            const std::vector<xcb_atom_t> st = atoms_of(w, state);
            bool v = false, h = false;
            for (xcb_atom_t a : st) v |= a == max_v, h |= a == max_h;
            if (v && h) {
                const uint32_t g[] = {0, kTitleStrip, screen->width_in_pixels, uint32_t(screen->height_in_pixels - kTitleStrip)};
                xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, g);
                const uint32_t e[] = {0, 0, uint32_t(kTitleStrip), 0};  // left, right, top, bottom
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, extents, XCB_ATOM_CARDINAL, 32, 4, e);
            } else if (xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)) {
                const uint32_t at[] = {uint32_t(geo->x + int(kBorder)), uint32_t(geo->y + int(kTitle))};
                xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
                const uint32_t e[] = {kBorder, kBorder, kTitle, kBorder};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, extents, XCB_ATOM_CARDINAL, 32, 4, e);
                std::free(geo);
            }
            xcb_map_window(c, w);
            break;
        }
        case XCB_CONFIGURE_REQUEST: {
            auto* r = reinterpret_cast<xcb_configure_request_event_t*>(ev);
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
