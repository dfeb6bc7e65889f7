/*
 * Shrinks a buffer's span inward to 2 MiB boundaries and hands it to madvise, whose failure is
 * ignored.
 */
#include "base/huge_pages.hpp"

#include <sys/mman.h>

namespace vt {

void advise_huge_pages(std::uint8_t* data, std::size_t size) {
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (size < 4 * kHugePage) return;
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    // Start rounds up and end down: 10 MiB at address 3 MiB gives 4 to 12 MiB.
    const std::uintptr_t begin = (address + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (address + size) & ~(kHugePage - 1);
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void reserve_large(Bytes& bytes, std::size_t capacity) {
    if (capacity <= bytes.capacity()) return;
    bytes.reserve(capacity);
    advise_huge_pages(bytes.data(), bytes.capacity());
}

}  // namespace vt
