// What the benchmarks share: a board window that does nothing, of a given client size.
#pragma once
#include <string>

#include "play/game.h"

struct QuietBoard : BoardWindow {
    explicit QuietBoard(Rect c = Rect{0, 0, 1920, 1080}) : client(c) {}
    Rect client;
    Rect client_rect() const override { return client; }
    void show_now(const Rect&) override {}
    void repaint_now() override {}
    void invalidate() override {}
    void post(int) override {}
    void set_timer(int, int) override {}
    void kill_timer(int) override {}
    void capture_mouse() override {}
    void release_mouse() override {}
    void set_title(const std::string&) override {}
    void push_wait_cursor() override {}
    void push_arrow_cursor() override {}
    void pop_cursor() override {}
    void bring_to_front() override {}
};
