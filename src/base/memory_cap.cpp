#include "base/memory_cap.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "base/memory_group.hpp"

namespace vt {

namespace {

// The limit before the cap, for children; set once, before any thread.
struct rlimit g_before_cap {};
bool g_capped = false;

std::optional<std::uint64_t> mapped_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages)) return std::nullopt;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0 || pages > UINT64_MAX / static_cast<std::uint64_t>(page)) return std::nullopt;
    return pages * static_cast<std::uint64_t>(page);
}

}  // namespace

std::optional<std::uint64_t> cap_address_space_to_memory_group() {
    const auto room = memory_group_room();
    if (!room) return std::nullopt;
    const auto mapped = mapped_bytes();
    if (!mapped) return std::nullopt;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) return std::nullopt;
    std::uint64_t cap = 0;
    if (__builtin_add_overflow(*mapped, *room, &cap)) return std::nullopt;
    if (limit.rlim_cur != RLIM_INFINITY && static_cast<std::uint64_t>(limit.rlim_cur) <= cap) return std::nullopt;
    if (limit.rlim_max != RLIM_INFINITY && static_cast<std::uint64_t>(limit.rlim_max) < cap) return std::nullopt;
    const struct rlimit before = limit;
    limit.rlim_cur = static_cast<rlim_t>(cap);
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return std::nullopt;
    g_before_cap = before;
    g_capped = true;
    // Each arena of a thread's takes 64 MiB of address space, most of it
    // never used: under the cap they would take the room itself.
    (void)::mallopt(M_ARENA_MAX, 2);
    return cap;
}

void restore_address_space_limit_in_child() noexcept {
    if (g_capped) (void)::setrlimit(RLIMIT_AS, &g_before_cap);
}

}  // namespace vt
