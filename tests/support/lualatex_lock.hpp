// Tests that run the real lualatex: a PDF run takes a core for some seconds
// (some forty where large CJK fonts are installed and the shared font cache
// is still empty), and run side by side with other lualatex runs it would
// overrun its 45-second limit. This lock, shared by every test program
// through a file, lets one such test run at a time.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vt::test {

// The text of a lualatex run stopped by its time limit.
inline constexpr const char* kLualatexTimeOut = "cannot run lualatex: typesetting exceeded its time limit";

class LualatexLock {
  public:
    LualatexLock() : fd_(::open("/tmp/velloc-tessaron-lualatex-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0) {}
        }
    }
    ~LualatexLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    LualatexLock(const LualatexLock&) = delete;
    LualatexLock& operator=(const LualatexLock&) = delete;

  private:
    int fd_;
};

}  // namespace vt::test
