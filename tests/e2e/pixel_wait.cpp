// Waits for a pixel of the screen to change, for the end-to-end tests that time how soon the game
// answers: `pixel_wait X Y R,G,B LIMIT_MS` reads the root window's pixel (X, Y) every millisecond
// until it is no longer R,G,B, and exits 0 then, or 1 after LIMIT_MS. A screenshot tool takes far
// longer than the answers timed. Exits 2 on bad arguments or without a display.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    int x = 0, y = 0, limit = 0;
    unsigned r = 0, g = 0, b = 0;
    if (argc != 5 || std::sscanf(argv[1], "%d", &x) != 1 || std::sscanf(argv[2], "%d", &y) != 1 ||
        std::sscanf(argv[3], "%u,%u,%u", &r, &g, &b) != 3 || std::sscanf(argv[4], "%d", &limit) != 1) {
        std::fprintf(stderr, "usage: pixel_wait X Y R,G,B LIMIT_MS\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen->root_depth != 24) return 2;
    const uint32_t was = (r << 16) | (g << 8) | b;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
    int rc = 1;
    while (std::chrono::steady_clock::now() < end) {
        xcb_get_image_reply_t* img = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr);
        if (img && xcb_get_image_data_length(img) >= 4) {
            const uint8_t* p = xcb_get_image_data(img);  // B G R X
            const uint32_t now = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            std::free(img);
            if (now != was) {
                rc = 0;
                break;
            }
        } else {
            std::free(img);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    xcb_disconnect(c);
    return rc;
}
