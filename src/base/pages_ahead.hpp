// The pages of a large buffer faulted in ahead of the code that fills it.
#pragma once

#include <atomic>
#include <thread>

#include "base/bytes.hpp"

namespace vt {

// Faults in the room of a buffer (its bytes past the size, up to the
// capacity) on a thread of its own, from the front, while the caller fills
// it: where a new page costs much (a virtual machine backs it on its first
// touch), the filling then rarely waits for a page itself. The contents are
// never touched. Small buffers are left alone. Stopped and joined when the
// value goes, which must be before the buffer is freed or grown.
class PagesAhead {
  public:
    explicit PagesAhead(const Bytes& bytes);
    ~PagesAhead();
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace vt
