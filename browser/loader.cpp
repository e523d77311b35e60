#include "browser/loader.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "base/host.h"
#include "browser/thumbnail.h"

namespace {
constexpr const char* kMod = "load";
// How far below normal the worker runs: decoding pictures never slows the board down.
constexpr int kNiceStep = 10;

void lower_priority() {
    // On Linux the nice value is per thread: this thread's id names only the worker.
    const id_t tid = id_t(::gettid());
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, tid);
    if (errno == 0) ::setpriority(PRIO_PROCESS, tid, std::min(now + kNiceStep, 19));
}
}  // namespace

Loader::Loader(PictureLoad load)
    : load_(load ? std::move(load) : PictureLoad(load_thumbnail_picture)),
      scratch_(0, kThumbSize, kThumbSize, kMod, __LINE__) {}

Loader::~Loader() { close(); }

void Loader::start(const std::string& folder) {
    close();
    stop_ = 0;
    finished_ = 0;
    thread_ = std::thread([this, folder] { run(folder); });
}

void Loader::run(std::string folder) {
    lower_priority();
    const std::vector<std::string> paths = list_pictures(folder);
    size_t cursor = 0;
    BitMap pic(0, 1, 1, kMod, __LINE__);
    for (;;) {
        go_.acquire();
        if (stop_.load(std::memory_order_acquire)) break;
        // A picture that cannot be read is skipped; the next one is tried in the same round.
        bool made = false;
        while (!made && cursor < paths.size()) {
            const std::string& path = paths[cursor++];
            if (!load_(path, pic) || !pic.has_picture()) continue;
            make_thumbnail(pic, scratch_);
            scratch_path_ = path;
            made = true;
        }
        pic.clear_picture();
        if (!made) finished_.store(1, std::memory_order_release);
        ready_.release();
    }
    finished_.store(1, std::memory_order_release);
    ready_.release();
}

void Loader::wait_ready() {
    using namespace std::chrono_literals;
    while (!ready_.try_acquire_for(10ms)) host().serve_waiting_threads();
}

void Loader::stop() {
    stop_.store(1, std::memory_order_release);
    go_.release();
    wait_ready();
    thread_.join();
}

Loader::Poll Loader::poll(BitMap& thumb, std::string& path) {
    if (!thread_.joinable() || !ready_.try_acquire()) return Poll::nothing;
    if (finished()) {
        stop();
        return Poll::finished;
    }
    if (thumb.width() != kThumbSize || thumb.height() != kThumbSize) thumb.replace_pixels(kThumbSize, kThumbSize, std::vector<uint32_t>(size_t(kThumbSize) * kThumbSize));
    thumb.bit_blt(0, 0, kThumbSize, kThumbSize, scratch_, 0, 0, SRCCOPY, kMod, __LINE__);
    path = scratch_path_;
    go_.release();
    return Poll::thumbnail;
}

void Loader::close() {
    if (!thread_.joinable()) return;
    // The worker is making a thumbnail or has one ready: that one is waited for. Then it is
    // stopped, also when it had finished already, so the thread always ends.
    wait_ready();
    stop();
}
