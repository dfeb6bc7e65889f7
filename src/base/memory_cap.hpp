// A memory group's cap made the process's own: a process that goes past its
// group's limit is ended by the kernel without a word (status 137), its work
// lost, while one that goes past its address-space limit sees its allocation
// fail, which the program answers (a refusal, a failed save, the editor
// ending with its recovery snapshot). At start, when a memory group leaves
// less room than the address space may still take, the address-space limit
// is lowered to what is mapped now plus that room.
#pragma once

#include <cstdint>
#include <optional>

namespace vt {

// Lowers the soft address-space limit to the memory groups' room (never
// raises it) and keeps the allocator to few arenas, whose address space a
// thread would otherwise take by the 64 MiB. Gives the new limit, none when
// nothing was changed.
std::optional<std::uint64_t> cap_address_space_to_memory_group();

// In a child between fork and exec (only an async-signal-safe call): puts
// back the address-space limit the process had before the cap, so that a
// program it runs lives under its group as it would have.
void restore_address_space_limit_in_child() noexcept;

}  // namespace vt
