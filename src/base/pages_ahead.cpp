#include "base/pages_ahead.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <system_error>

namespace vt {

namespace {

constexpr std::uintptr_t kPage = std::uintptr_t{4} << 10;
// Below this much room the faults cost less than a thread.
constexpr std::size_t kWorthIt = std::size_t{16} << 20;
// One request covers this much (one huge page), so that a stop is seen
// soon and the address space is never held long.
constexpr std::uintptr_t kStep = std::uintptr_t{2} << 20;

thread_local bool allowed = false;

}  // namespace

ScopedPagesAhead::ScopedPagesAhead() : previous_(allowed) { allowed = true; }

ScopedPagesAhead::~ScopedPagesAhead() { allowed = previous_; }

PagesAhead::PagesAhead(const Bytes& bytes) : filled_(bytes.size()) {
    const std::size_t room = bytes.capacity() - bytes.size();
    if (!allowed || room < kWorthIt) return;
    const auto base = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t start = base + bytes.size();
    const std::uintptr_t begin = (start + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (start + room) & ~(kPage - 1);
    try {
        thread_ = std::thread([this, base, begin, end] { run(base, begin, end); });
    } catch (const std::system_error&) {
        // Without a thread the filling faults its pages itself.
    }
}

PagesAhead::~PagesAhead() {
    stop_.store(true);
    // Wakes a thread waiting for the filling.
    filled_.store(std::numeric_limits<std::size_t>::max());
    filled_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void PagesAhead::reached(std::size_t size) {
    filled_.store(size);
    filled_.notify_one();
}

void PagesAhead::run(std::uintptr_t base, std::uintptr_t begin, std::uintptr_t end) {
    for (std::uintptr_t at = begin; at < end; at += kStep) {
        // Not further ahead of the filling than the lead.
        while (true) {
            if (stop_.load()) return;
            const std::size_t filled = filled_.load();
            if (at - base <= filled || at - base - filled <= kLead) break;
            filled_.wait(filled);
        }
        // A system without the request, or one that refuses it, leaves the
        // faults to the filling.
        if (::madvise(reinterpret_cast<void*>(at), std::min(kStep, end - at), MADV_POPULATE_WRITE) != 0) return;
    }
}

}  // namespace vt
