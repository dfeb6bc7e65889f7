// A file descriptor closed when its owner goes away.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/io_error.hpp"

namespace vt {

class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives up ownership without closing.
    int release() { return std::exchange(fd_, -1); }
    // Closes the descriptor held, if any, and takes fd.
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports a failed close: for a file written through the
    // descriptor the data may not have reached it. After EINTR the
    // descriptor is gone on Linux, so that counts as closed.
    IoResult<void> close() {
        const int fd = release();
        if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return std::unexpected(IoError::last_os_error());
        return {};
    }

  private:
    int fd_;
};

}  // namespace vt
