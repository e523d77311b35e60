// A board window for tests: records what the game asked of it.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "play/board.h"
#include "play/game.h"

struct FakeBoardWindow : BoardWindow {
    Rect client{0, 0, 800, 600};
    std::vector<Rect> shown;        // show_now rectangles
    int repaints = 0, invalidates = 0;
    std::vector<int> posted;        // posted messages, in order
    std::vector<std::pair<intptr_t, intptr_t>> posted_params;  // their parameters, in order
    std::vector<std::pair<int, int>> timers;  // set_timer (id, ms)
    std::vector<int> killed;        // kill_timer ids
    int captured = 0;
    std::string title;
    int cursor_depth = 0, waits = 0;
    int fronts = 0;
    double ratio = 1.0;             // pixel_ratio

    Rect client_rect() const override { return client; }
    void show_now(const Rect& r) override { shown.push_back(r); }
    void repaint_now() override { ++repaints; }
    void invalidate() override { ++invalidates; }
    void post(int msg, intptr_t wparam, intptr_t lparam) override {
        posted.push_back(msg);
        posted_params.emplace_back(wparam, lparam);
    }
    // The parameters of posted[i]. Tests may clear `posted` alone: the parameters of what is left
    // are the last ones recorded.
    std::pair<intptr_t, intptr_t> params(size_t i) const {
        return posted_params[posted_params.size() - posted.size() + i];
    }
    // The parameters of the last posted msg ({-1, -1} when it was not posted).
    std::pair<intptr_t, intptr_t> params_of(int msg) const {
        for (size_t i = posted.size(); i-- > 0;)
            if (posted[i] == msg) return params(i);
        return {-1, -1};
    }
    // Hands every posted message, in order, back to the game (including those posted meanwhile).
    void run_posted(Game& g) {
        while (!posted.empty()) {
            const int m = posted.front();
            const auto p = params(0);
            posted.erase(posted.begin());
            board_posted(g, m, p.first, p.second);
        }
    }
    void set_timer(int id, int ms) override { timers.emplace_back(id, ms); }
    void kill_timer(int id) override { killed.push_back(id); }
    void capture_mouse() override { captured = 1; }
    void release_mouse() override { captured = 0; }
    void set_title(const std::string& t) override { title = t; }
    void push_wait_cursor() override { ++cursor_depth; ++waits; }
    void push_arrow_cursor() override { ++cursor_depth; }
    void pop_cursor() override { if (cursor_depth > 0) --cursor_depth; }
    void bring_to_front() override { ++fronts; }
    double pixel_ratio() const override { return ratio; }
};
