// A process killed with SIGKILL at the moment a file's changes show
// (inotify): for the tests of what a killed save leaves.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/waits.hpp"

namespace vt::test {

class KillOnChange {
  public:
    // Watches `path` for the events of `mask`; at the first whose name
    // (for a folder: the entry's) holds `name_part`, and after which
    // `ready()` holds when given, waits `delay` and kills `pid`.
    KillOnChange(const std::string& path, std::uint32_t mask, pid_t pid, std::string name_part = "",
                 std::function<bool()> ready = {}, std::chrono::steady_clock::duration delay = {})
        : fd_(::inotify_init1(IN_CLOEXEC)) {
        EXPECT_GE(::inotify_add_watch(fd_, path.c_str(), mask), 0) << path;
        thread_ = std::thread([this, pid, name_part, ready, delay] {
            alignas(inotify_event) char buffer[4096];
            pollfd waiting{fd_, POLLIN, 0};
            const int limit = static_cast<int>(std::chrono::milliseconds(kEventWait).count());
            while (::poll(&waiting, 1, limit) == 1) {
                const ssize_t got = ::read(fd_, buffer, sizeof buffer);
                for (ssize_t at = 0; got > 0 && at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    const std::string name = event->len > 0 ? std::string(event->name) : std::string();
                    if (name.find(name_part) != std::string::npos && (!ready || ready())) {
                        std::this_thread::sleep_for(delay);
                        ::kill(pid, SIGKILL);
                        fired_ = true;
                        return;
                    }
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
        });
    }
    ~KillOnChange() {
        thread_.join();
        ::close(fd_);
    }
    KillOnChange(const KillOnChange&) = delete;
    KillOnChange& operator=(const KillOnChange&) = delete;
    bool fired() const { return fired_; }

  private:
    int fd_;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};

}  // namespace vt::test
