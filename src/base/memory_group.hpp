// The room a memory control group leaves this process: a container or a
// service unit caps the memory of its processes through one, and the kernel
// ends a process that goes past the cap without a word. The system's
// MemAvailable and the address-space limit do not see such a cap.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vt {

// A limit at or above this is no limit (an unlimited version 1 group reads
// 9223372036854771712).
inline constexpr std::uint64_t kUnlimitedGroupMemory = std::uint64_t{1} << 62;

// The least room of the memory groups this process is in, from its own group
// up to the root of each hierarchy (version 2 "memory.max" less
// "memory.current", version 1 "memory.limit_in_bytes" less
// "memory.usage_in_bytes"; the inactive file pages that the kernel takes
// back before anything else counted as room). None when no group limits it
// or the groups cannot be read.
std::optional<std::uint64_t> memory_group_room();

// The same from the texts of /proc/self/cgroup and /proc/self/mountinfo,
// the groups' folders read under `root` (the file system's root for the
// process itself; a test's stand-in tree otherwise).
std::optional<std::uint64_t> memory_group_room_from(std::string_view cgroup, std::string_view mountinfo,
                                                    const std::filesystem::path& root);

// The folder of this process's own group of a controller ("memory",
// "pids"): version 1 where that controller's hierarchy is mounted, else
// version 2 where the controller is on; none when there is no such mount.
struct ControlGroupFolder {
    std::filesystem::path folder;
    bool version2 = false;
};
std::optional<ControlGroupFolder> own_control_group(std::string_view controller, std::string_view cgroup,
                                                    std::string_view mountinfo, const std::filesystem::path& root);
std::optional<ControlGroupFolder> own_control_group(std::string_view controller);

}  // namespace vt
