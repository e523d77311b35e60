#include "presentation/qt/owned_window.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

void keep_above_owner(QWidget* window, QWidget* owner) {
    if (!window || !owner || !window->isWindow()) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    // Away from X11 the window's transient parent, which Qt takes from the widget's parent, is
    // what the platform goes by.
    if (!c) return;
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_window_t o = xcb_window_t(owner->window()->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &o);
    xcb_flush(c);
}
