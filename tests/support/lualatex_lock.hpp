// Tests that run the real lualatex with the fresh font cache of a PDF run
// take the machine's cores for some seconds each (about twenty where large
// CJK fonts are installed); run side by side by the test driver they would
// overrun the 45-second limit. This lock, shared by every test program
// through a file, lets one such test run at a time.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vt::test {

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
