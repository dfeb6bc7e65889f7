/*
 * Works out one figure in bytes as the minimum of up to three sources. memory_room gathers the
 * limit, the page size and the two /proc texts, lets memory_room_from parse and combine them, and
 * then lowers the result to the group's room. A source that gives no figure is left out of the
 * minimum and does not count as zero.
 */
#include "base/memory_room.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "base/decimal.hpp"
#include "base/memory_group.hpp"

namespace vt {

namespace {

// The first decimal number of the text from `at` on, blanks skipped.
std::optional<std::uint64_t> number_at(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return parse_unsigned_decimal<std::uint64_t>(text.substr(at, end - at));
}

// "MemAvailable:   17360772 kB" in bytes.
std::optional<std::uint64_t> available_from_meminfo(std::string_view meminfo) {
    constexpr std::string_view kKey = "MemAvailable:";
    for (std::size_t at = 0; at < meminfo.size();) {
        // A last line without a newline makes find return npos; the minimum turns that into the
        // text's size, and the next `at` then ends the loop.
        const std::size_t end = std::min(meminfo.find('\n', at), meminfo.size());
        const std::string_view line = meminfo.substr(at, end - at);
        if (line.starts_with(kKey)) {
            const auto kib = number_at(line, kKey.size());
            // Above this bound the product in bytes would wrap to a small number, so such a value
            // counts as unknown.
            if (!kib || *kib > UINT64_MAX / 1024) return std::nullopt;
            return *kib * 1024;
        }
        at = end + 1;
    }
    return std::nullopt;
}

// A file that cannot be opened gives an empty text, which the parsing treats as one that does not
// say.
std::string read_small_file(const char* path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<std::uint64_t> memory_room_from(std::string_view meminfo, std::string_view statm,
                                              std::optional<std::uint64_t> address_space_limit,
                                              std::uint64_t page_size) {
    std::optional<std::uint64_t> room = available_from_meminfo(meminfo);
    if (address_space_limit) {
        const auto pages = number_at(statm, 0);
        // When statm gives no usable count, nothing is taken as mapped and the whole limit is
        // left. With 4096-byte pages, 1000 pages under a limit of 10,000,000 bytes leave
        // 5,904,000.
        const std::uint64_t mapped = pages && *pages <= UINT64_MAX / page_size ? *pages * page_size : 0;
        // A limit lowered after the memory was mapped can be below `mapped`, where the unsigned
        // subtraction would wrap to a huge room.
        const std::uint64_t left = *address_space_limit > mapped ? *address_space_limit - mapped : 0;
        room = room ? std::min(*room, left) : left;
    }
    return room;
}

std::optional<std::uint64_t> memory_room() {
    std::optional<std::uint64_t> limit;
    struct rlimit address_space {};
    if (::getrlimit(RLIMIT_AS, &address_space) == 0 && address_space.rlim_cur != RLIM_INFINITY) {
        limit = static_cast<std::uint64_t>(address_space.rlim_cur);
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    const auto room = memory_room_from(read_small_file("/proc/meminfo"), read_small_file("/proc/self/statm"), limit,
                                       page > 0 ? static_cast<std::uint64_t>(page) : 4096);
    const auto group = memory_group_room();
    if (!group) return room;
    return room ? std::min(*room, *group) : *group;
}

}  // namespace vt
