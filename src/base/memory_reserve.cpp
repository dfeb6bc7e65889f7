#include "base/memory_reserve.hpp"

#include <sys/mman.h>

#include <utility>

namespace vt {

MemoryReserve::MemoryReserve(std::size_t bytes) {
    constexpr std::size_t kLeast = std::size_t{1} << 20;
    for (; bytes >= kLeast; bytes /= 2) {
        void* start = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (start != MAP_FAILED) {
            start_ = start;
            size_ = bytes;
            return;
        }
    }
}

MemoryReserve::MemoryReserve(MemoryReserve&& other) noexcept
    : start_(std::exchange(other.start_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MemoryReserve& MemoryReserve::operator=(MemoryReserve&& other) noexcept {
    if (this != &other) {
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
