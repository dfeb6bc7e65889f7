#include "base/pages_ahead.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace vt {

namespace {

constexpr std::uintptr_t kPage = std::uintptr_t{4} << 10;
// Below this much room the faults cost less than a thread.
constexpr std::size_t kWorthIt = std::size_t{16} << 20;
// One request covers this much (one huge page), so that a stop is seen
// soon and the address space is never held long.
constexpr std::uintptr_t kStep = std::uintptr_t{2} << 20;

}  // namespace

PagesAhead::PagesAhead(const Bytes& bytes) {
    const std::size_t room = bytes.capacity() - bytes.size();
    if (room < kWorthIt) return;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data() + bytes.size());
    const std::uintptr_t begin = (start + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (start + room) & ~(kPage - 1);
    try {
        thread_ = std::thread([this, begin, end] {
            for (std::uintptr_t at = begin; at < end && !stop_.load(std::memory_order_relaxed); at += kStep) {
                // A system without the request, or one that refuses it,
                // leaves the faults to the filling.
                if (::madvise(reinterpret_cast<void*>(at), std::min(kStep, end - at), MADV_POPULATE_WRITE) != 0) {
                    return;
                }
            }
        });
    } catch (const std::system_error&) {
        // Without a thread the filling faults its pages itself.
    }
}

PagesAhead::~PagesAhead() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

}  // namespace vt
