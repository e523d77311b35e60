// Telling a failed write: what failed and why, through the host; a read-only file once a run.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/write_failure.h"

namespace {
struct Box {
    std::string text, caption;
    WindowId owner;
    unsigned type;
};
class RecordingHost : public Host {
public:
    RecordingHost() : prev_(set_host(this)) { forget_told_write_failures(); }
    ~RecordingHost() override {
        set_host(prev_);
        forget_told_write_failures();
    }
    int message_box(WindowId owner, std::string_view text, std::string_view caption, unsigned type) override {
        boxes.push_back({std::string(text), std::string(caption), owner, type});
        return IDOK;
    }
    std::vector<Box> boxes;

private:
    Host* prev_;
};
}  // namespace

TEST(WriteFailureTest, TellsTheFileAndTheReason) {
    RecordingHost host;
    int owner = 0;
    EXPECT_TRUE(tell_write_failure(&owner, "PELTORC.TXT", ENOSPC));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "ファイルを書き込めませんでした。\n（PELTORC.TXT : ディスクがいっぱいです）");
    EXPECT_EQ(host.boxes[0].caption, "pelto 通知");
    EXPECT_EQ(host.boxes[0].owner, &owner);
    EXPECT_EQ(host.boxes[0].type, unsigned(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(tell_write_failure(nullptr, "PELTORC.TXT", EIO, "peltorc 通知"));
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].caption, "peltorc 通知");
    EXPECT_NE(host.boxes[1].text.find(write_error_text(EIO)), std::string::npos);
}

TEST(WriteFailureTest, AReadOnlyFileIsToldOncePerRunAndOtherFailuresEveryTime) {
    RecordingHost host;
    const struct {
        const char* file;
        int error;
        bool told;
    } steps[] = {
        {"PELTODT.TXT", EROFS, true},
        {"PELTODT.TXT", EROFS, false},   // the next save of the same file: quiet
        {"./PELTODT.TXT", EROFS, false}, // the same file by another name
        {"PELTORC.TXT", EROFS, true},    // another file: told
        {"PELTODT.TXT", ENOSPC, true},   // a full disk is told every time
        {"PELTODT.TXT", ENOSPC, true},
        {"PELTODT.TXT", 0, false},       // no failure
    };
    size_t boxes = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.file) + " " + std::to_string(s.error));
        EXPECT_EQ(tell_write_failure(nullptr, s.file, s.error), s.told);
        if (s.told) ++boxes;
        EXPECT_EQ(host.boxes.size(), boxes);
    }
    // A write the player has just asked for (an export) is told every time, read-only or not.
    EXPECT_TRUE(tell_write_failure(nullptr, "PELTODT.TXT", EROFS, "pelto 通知", true));
    EXPECT_TRUE(tell_write_failure(nullptr, "PELTODT.TXT", EROFS, "pelto 通知", true));
    EXPECT_EQ(host.boxes.size(), boxes + 2);
}
