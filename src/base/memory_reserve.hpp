// Address space set aside for the last thing a process must do once memory
// has run out (the editor's final recovery snapshot): mapped without being
// used, so that it costs no memory, only room under the address-space
// limit, which letting it go gives back.
#pragma once

#include <cstddef>

namespace vt {

class MemoryReserve {
  public:
    MemoryReserve() = default;
    // Sets `bytes` aside; when they cannot be had, as much as can of half,
    // a quarter, ... down to nothing.
    explicit MemoryReserve(std::size_t bytes);
    MemoryReserve(MemoryReserve&& other) noexcept;
    MemoryReserve& operator=(MemoryReserve&& other) noexcept;
    ~MemoryReserve();

    std::size_t size() const { return size_; }
    // Grows the room set aside to `bytes` when it holds less; the room held
    // is kept when no more can be had. Gives whether `bytes` are set aside.
    bool grow_to(std::size_t bytes) noexcept;
    // Gives the room back.
    void release() noexcept;

  private:
    void* start_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace vt
