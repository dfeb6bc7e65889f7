// Rebuilding the prefix of a WP 5.1 file when packets are put in, replaced
// or removed. The old prefix bytes stay in place from byte 66 on; a new index
// block and the new packets are appended after them and the document area
// moves behind. The first block at 16 becomes a redirection to the new block.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/prefix/prefix_packet.hpp"

namespace vt {

// Largest number of entries in the new index block: with its header and the
// closing zero entry, (n + 2) × 10 must fit the block's 16-bit size word.
inline constexpr std::size_t kMaxRewrittenEntries = 6551;

// Where the new index block and the new packets go.
struct PrefixLayout {
    std::uint32_t block = 0;                    // position of the new index block
    std::vector<std::uint32_t> packet_offsets;  // where each packet's data starts
    std::uint32_t document_offset = 0;          // the new prefix length
};

// Lays out a block of `entry_count` entries (plus header and end entry) at
// `prefix_len`, followed by packets of the given sizes. Every position is an
// unsigned 32-bit number in the file; a layout that would pass that range
// fails instead of wrapping.
std::expected<PrefixLayout, WpFileError> plan_prefix_layout(std::uint64_t prefix_len, std::size_t entry_count,
                                                            std::span<const std::uint64_t> packet_sizes);

// A new `WpFile` whose prefix holds `packets` (replacing packets of the same
// types) and no longer lists the types in `remove`. `file` is not changed.
std::expected<WpFile, WpFileError> rewrite_prefix(const WpFile& file, std::span<const PrefixPacket> packets,
                                                  std::span<const std::uint16_t> remove);

}  // namespace vt
