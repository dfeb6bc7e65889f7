/*
 * Holds a range of address space through an anonymous PROT_NONE mapping, which takes room under
 * the limit without taking pages. start_ and size_ change as a pair, a null start_ going with size
 * 0, and release, the moves and the destructor rely on that to unmap each range once.
 */
#include "base/memory_reserve.hpp"

#include <sys/mman.h>

#include <utility>

namespace vt {

MemoryReserve::MemoryReserve(std::size_t bytes) {
    constexpr std::size_t kLeast = std::size_t{1} << 20;
    // A refused request for 5 MiB is tried again at 2.5 and 1.25 MiB; the next half is below 1
    // MiB, so the loop ends with nothing held.
    for (; bytes >= kLeast; bytes /= 2) {
        void* start = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (start != MAP_FAILED) {
            start_ = start;
            size_ = bytes;
            return;
        }
    }
}

bool MemoryReserve::grow_to(std::size_t bytes) noexcept {
    if (bytes <= size_) return true;
    // Only what is added counts against the address-space limit; the room
    // held stays as it was when the rest cannot be had.
    void* start = start_ == nullptr
                      ? ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                      : ::mremap(start_, size_, bytes, MREMAP_MAYMOVE);
    if (start == MAP_FAILED) return false;
    // mremap may have moved the range, so the old address is dead from here on.
    start_ = start;
    size_ = bytes;
    return true;
}

MemoryReserve::MemoryReserve(MemoryReserve&& other) noexcept
    : start_(std::exchange(other.start_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MemoryReserve& MemoryReserve::operator=(MemoryReserve&& other) noexcept {
    if (this != &other) {
        // The range held so far must go first: overwriting start_ would leave it mapped with no
        // owner.
        release();
        start_ = std::exchange(other.start_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MemoryReserve::~MemoryReserve() { release(); }

void MemoryReserve::release() noexcept {
    if (start_ != nullptr) (void)::munmap(start_, size_);
    start_ = nullptr;
    size_ = 0;
}

}  // namespace vt
