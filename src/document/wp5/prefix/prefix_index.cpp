/*
 * Walks the chain of prefix index blocks and collects the packets whose ranges lie inside the
 * prefix. Damage does not make it fail: it adds a warning, then skips the entry or ends the walk,
 * and the entries found so far are kept. Each block starts with a header slot giving the slot
 * count, the block size and the next block's offset, followed by the packet slots.
 */
#include "document/wp5/prefix/prefix_index.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>

namespace vt {

PrefixIndex parse_prefix_index(ByteView file, std::uint32_t document_offset) {
    PrefixIndex index;
    // The prefix ends at the document offset or at the end of the file, whichever comes first, so
    // every read below is bounded by real bytes.
    const std::uint64_t limit = std::min<std::uint64_t>(file.size(), document_offset);
    if (limit <= kFirstIndexBlock) return index;

    std::set<std::uint32_t> visited;
    std::uint32_t position = kFirstIndexBlock;
    for (;;) {
        // A block may point backwards, so visited offsets are remembered; without this a loop in
        // the chain would never end.
        if (!visited.insert(position).second) {
            index.warnings.push_back(fmt::format("prefix index chain cycles at offset {}", position));
            break;
        }
        // 64-bit sums cannot wrap; the limit itself lies within 32 bits.
        if (std::uint64_t{position} + kPrefixIndexSize > limit) {
            index.warnings.push_back(
                fmt::format("prefix index header at offset {} extends beyond the prefix", position));
            break;
        }
        const std::uint8_t* header = file.data() + position;
        const std::uint16_t marker = get_u16le(header);
        if (marker != kPrefixIndexMarker) {
            index.warnings.push_back(
                fmt::format("prefix index header at offset {} has type 0x{:04x}", position, marker));
            break;
        }
        const std::uint16_t number = get_u16le(header + 2);
        const std::uint16_t block_size = get_u16le(header + 4);
        const std::uint32_t next = get_u32le(header + 6);
        if (number == 0) {
            index.warnings.push_back(fmt::format("prefix index block at offset {} is empty", position));
            break;
        }
        // Only a warning: the walk goes by the slot count and ignores the declared size.
        if (std::uint32_t{block_size} != std::uint32_t{number} * kPrefixIndexSize) {
            index.warnings.push_back(fmt::format("prefix index block at offset {} declares {} bytes for {} indexes",
                                                 position, block_size, number));
        }
        // Counts the whole slots that fit from this block on, header slot included. In the 76-byte
        // blank file this is (76 - 16) / 10 = 6, enough for the 5 declared.
        const std::uint64_t available = (limit - position) / kPrefixIndexSize;
        std::uint64_t used = number;
        if (used > available) {
            index.warnings.push_back(fmt::format("prefix index block at offset {} is truncated ({}/{} indexes)",
                                                 position, available, number));
            used = available;
        }
        // Slot 0 is the block's own header, so a count of 1 means a block without packets.
        for (std::uint64_t slot = 1; slot < used; ++slot) {
            const std::uint8_t* entry = header + slot * kPrefixIndexSize;
            const std::uint16_t type = get_u16le(entry);
            if (type == kUnusedPrefixSlot) continue;
            // Blocks further along the chain are not visited either, whatever `next` says.
            if (type == 0) return index;  // a zero type ends the whole index
            const std::uint32_t length = get_u32le(entry + 2);
            const std::uint32_t offset = get_u32le(entry + 6);
            const auto end = checked_add(offset, length);
            // The end is exclusive and may equal the limit: in the blank file the packet at 74
            // with length 2 ends at 76 and is kept. A sum that overflows is treated like a range
            // outside the prefix.
            if (!end || offset < kFirstIndexBlock || *end > limit) {
                index.warnings.push_back(
                    fmt::format("prefix packet 0x{:04x} points outside the prefix ({}+{})", type, offset, length));
                continue;
            }
            index.entries.push_back({type, length, offset});
        }
        if (next == 0) break;
        // Only the start of the next block is checked here; whether its header fits is tested at
        // the top of the loop.
        if (next < kFirstIndexBlock || next >= limit) {
            index.warnings.push_back(fmt::format("next prefix index block offset {} is outside the prefix", next));
            break;
        }
        position = next;
    }
    return index;
}

}  // namespace vt
