// Asks the X server whether a window manager runs: a compliant one names its check window in
// the root window's _NET_SUPPORTING_WM_CHECK property, and that window names itself again.
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "base/qt/qt_host.h"

namespace {

// The window named by `prop` on `w`, or 0.
xcb_window_t window_property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t out = 0;
    if (r && r->type == XCB_ATOM_WINDOW && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        std::memcpy(&out, xcb_get_property_value(r), sizeof out);
    std::free(r);
    return out;
}

}  // namespace

bool window_manager_present() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    // Away from X11 the platform itself places and maximises windows.
    if (!c) return true;
    static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr);
    const xcb_atom_t check = a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(a);
    if (check == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t w = window_property(c, root, check);
    return w != 0 && window_property(c, w, check) == w;
}
