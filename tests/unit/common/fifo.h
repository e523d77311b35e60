// A named pipe that no one writes to, for readers that must refuse it instead of waiting.
// finishes_promptly runs a reader in a thread; when it has not finished within the limit, the
// pipe is opened for writing and closed again until the reader gives up, so a reader that waits
// fails its test rather than hanging it.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

inline bool make_fifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

template <class Reader>
bool finishes_promptly(const std::string fifo, Reader&& reader,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
    auto done = std::async(std::launch::async, std::forward<Reader>(reader));
    if (done.wait_for(limit) == std::future_status::ready) {
        done.get();
        return true;
    }
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    done.get();
    return false;
}
