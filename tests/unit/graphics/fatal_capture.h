// A fixture for checking fatal reports: the report ends by throwing instead of leaving the
// process, its message is captured from the message box, and the trace log goes to a
// temporary folder.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "graphics/glapi.h"
#include "base/host.h"
#include "base/trace.h"

class FatalCapture : public ::testing::Test {
protected:
    struct Ended {
        int code;
    };
    static void end_by_throwing(int code) { throw Ended{code}; }

    struct MessageHost : Host {
        std::string text;
        int message_box(WindowId, std::string_view t, std::string_view, unsigned) override {
            text = t;
            return IDOK;
        }
    };

    void SetUp() override {
        char tmpl[] = "/tmp/pelto-fatal-XXXXXX";
        dir_ = mkdtemp(tmpl);
        app_trace().close();
        app_trace().set_enabled(false);
        app_trace().set_file_name(dir_ + "/PELTOTR.TXT");
        prev_ = set_host(&host_);
        glapi_set_exit(&end_by_throwing);
    }
    void TearDown() override {
        glapi_set_exit(nullptr);
        set_host(prev_);
        app_trace().close();
        app_trace().set_enabled(false);
        app_trace().set_file_name("PELTOTR.TXT");
        std::filesystem::remove_all(dir_);
    }
    // The report's message, or "" when the call returned normally.
    std::string report_of(const std::function<void()>& call) {
        host_.text.clear();
        try {
            call();
        } catch (const Ended& e) {
            EXPECT_EQ(e.code, 1);
            return host_.text;
        }
        return "";
    }
    std::string dir_;
    MessageHost host_;
    Host* prev_ = nullptr;
};
