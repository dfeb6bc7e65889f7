// The pages of a large buffer faulted in ahead of the code that fills it.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

#include "base/bytes.hpp"

namespace vt {

// Faults in the room of a buffer (its bytes past the size, up to the
// capacity) on a thread of its own, from the front, a little ahead of the
// caller that fills it: where a new page costs much (a virtual machine backs
// it on its first touch), the filling then rarely waits for a page itself.
// The thread keeps at most `kLead` bytes ahead of the size last reported, so
// that memory is taken no sooner than the filling would take it. The
// contents are never touched. Small buffers are left alone. Stopped and
// joined when the value goes, which must be before the buffer is freed or
// grown. Only on a thread that allows it (see ScopedPagesAhead).
class PagesAhead {
  public:
    static constexpr std::size_t kLead = std::size_t{16} << 20;

    explicit PagesAhead(const Bytes& bytes);
    ~PagesAhead();
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

    // The buffer's size now: the thread may go on up to `kLead` past it.
    void reached(std::size_t size);

  private:
    void run(std::uintptr_t base, std::uintptr_t begin, std::uintptr_t end);

    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> filled_;
    std::thread thread_;
};

// Allows pages to be faulted in ahead for buffers filled on this thread
// while the value lives: for work that someone waits for (a save). Work in
// the background fills its buffers at its own pace, and leaves the address
// space and the memory to the thread that answers keys.
class ScopedPagesAhead {
  public:
    ScopedPagesAhead();
    ~ScopedPagesAhead();
    ScopedPagesAhead(const ScopedPagesAhead&) = delete;
    ScopedPagesAhead& operator=(const ScopedPagesAhead&) = delete;

  private:
    bool previous_;
};

}  // namespace vt
