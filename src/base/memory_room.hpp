// How much more memory this process can take before it fails or starves the
// machine: what a reader compares a large input's cost with before it
// builds anything from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

// The least of the room left under the process's address-space limit
// (RLIMIT_AS, less the address space already mapped), the memory the
// system reports available (MemAvailable) and the room of the memory groups
// the process is in (base/memory_group). None when none is known.
std::optional<std::uint64_t> memory_room();

// The same from the texts of /proc/meminfo and /proc/self/statm (whose
// first field is the mapped size in pages) and the limit (none when
// unlimited); a text that does not say is left out.
std::optional<std::uint64_t> memory_room_from(std::string_view meminfo, std::string_view statm,
                                              std::optional<std::uint64_t> address_space_limit,
                                              std::uint64_t page_size);

}  // namespace vt
