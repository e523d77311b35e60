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
    : load_(load ? std::move(load) : PictureLoad([](const std::string& path, BitMap& out, const std::atomic<bool>& cancel) {
          return load_thumbnail_picture(path, out, &cancel);
      })) {
    for (int i = 0; i < kLoaderQueue; ++i) slots_.push_back(std::make_unique<Slot>());
}

Loader::Slot::Slot() : thumb(0, kThumbSize, kThumbSize, kMod, __LINE__) {}

Loader::~Loader() { close(); }

void Loader::start(const std::string& folder) {
    close();
    // No worker runs here: the semaphores go back to an empty ring.
    while (go_.try_acquire()) {}
    while (ready_.try_acquire()) {}
    go_.release(kLoaderQueue);
    next_taken_ = 0;
    stop_ = 0;
    cancel_ = false;
    finished_ = false;
    thread_ = std::thread([this, folder] { run(folder); });
}

void Loader::run(std::string folder) {
    lower_priority();
    const std::vector<std::string> paths = list_pictures(folder);
    size_t cursor = 0, next = 0;
    BitMap pic(0, 1, 1, kMod, __LINE__);
    for (;;) {
        go_.acquire();
        if (stop_.load(std::memory_order_acquire)) break;
        Slot& slot = *slots_[next];
        next = (next + 1) % slots_.size();
        // A picture that cannot be read is skipped; the next one is tried for the same slot.
        bool made = false;
        while (!made && cursor < paths.size() && !stop_.load(std::memory_order_acquire)) {
            const std::string& path = paths[cursor++];
            if (!load_(path, pic, cancel_) || !pic.has_picture()) continue;
            make_thumbnail(pic, slot.thumb);
            slot.path = path;
            made = true;
        }
        pic.clear_picture();
        if (stop_.load(std::memory_order_acquire)) break;
        slot.end = !made;
        ready_.release();
        if (!made) break;
    }
    done_.release();
}

void Loader::end_worker() {
    using namespace std::chrono_literals;
    while (!done_.try_acquire_for(10ms)) host().serve_waiting_threads();
    thread_.join();
}

Loader::Poll Loader::poll(BitMap& thumb, std::string& path) {
    if (!thread_.joinable() || !ready_.try_acquire()) return Poll::nothing;
    Slot& slot = *slots_[next_taken_];
    if (slot.end) {
        end_worker();
        finished_ = true;
        return Poll::finished;
    }
    if (before_copy_) before_copy_();
    if (thumb.width() != kThumbSize || thumb.height() != kThumbSize) thumb.replace_pixels(kThumbSize, kThumbSize, std::vector<uint32_t>(size_t(kThumbSize) * kThumbSize));
    thumb.bit_blt(0, 0, kThumbSize, kThumbSize, slot.thumb, 0, 0, SRCCOPY, kMod, __LINE__);
    path = slot.path;
    next_taken_ = (next_taken_ + 1) % slots_.size();
    // Only now may the worker fill this slot again.
    go_.release();
    return Poll::thumbnail;
}

void Loader::close() {
    if (!thread_.joinable()) return;
    // The picture being read stops between rows; a worker waiting for a free slot is woken once
    // more and sees the stop flag.
    stop_.store(1, std::memory_order_release);
    cancel_.store(true, std::memory_order_relaxed);
    go_.release();
    end_worker();
    finished_ = true;
}
