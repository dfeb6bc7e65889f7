/*
 * Builds a new file by copying the old prefix, appending an index block and the new packets, then
 * adding the document area. Kept entries need no new offsets, because the old prefix bytes do not
 * move; only bytes 16 to 65 are overwritten. Positions are planned before anything is appended,
 * and the writes must follow the order of the plan. A dropped packet merely loses its entry,
 * except an original image, whose bytes are zeroed once the overlap checks pass.
 */
#include "document/wp5/prefix/rewrite_prefix.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include "document/wp5/native_graphics/native_graphics.hpp"

namespace vt {

namespace {

// Bytes 16 to 65 hold the first index block (header and four entries); the
// rewrite overwrites them with a redirection block.
constexpr std::uint32_t kFirstBlockEnd = 66;
constexpr std::uint64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

std::unexpected<WpFileError> refuse(std::string_view text) {
    return std::unexpected(WpFileError::prefix_rewrite(text));
}

// A sum that would overflow becomes the largest 64-bit number, so an overlap test still refuses
// instead of comparing a wrapped, small end.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    auto sum = checked_add(a, b);
    return sum ? *sum : std::numeric_limits<std::uint64_t>::max();
}

// Type 0 is what the closing zero slot of an index holds, and the values from 0xFFFB up take in
// the block marker and the unused slot, so a new packet may use 1 to 0xFFFA.
bool valid_new_type(std::uint16_t type) { return type != 0 && type < kPrefixIndexMarker; }

// Clears the bytes of an original-image packet that is being dropped, after
// checking that nothing else still in use shares them.
std::expected<void, WpFileError> clear_original_image(const WpFile& file, Bytes& prefix,
                                                      const PrefixIndexEntry& image) {
    const std::uint64_t start = image.offset;
    const auto end32 = checked_add(image.offset, image.length);
    if (!end32) return refuse("original image offset overflow");
    const std::uint64_t end = *end32;

    // The index blocks of the chain must not share its bytes.
    std::set<std::uint64_t> visited;
    std::uint64_t position = kFirstIndexBlock;
    for (;;) {
        // The visited set ends a chain that loops back on itself, and the size test keeps the ten
        // header bytes inside the prefix before they are read.
        if (!visited.insert(position).second || position + kPrefixIndexSize > prefix.size()) {
            return refuse("invalid prefix index while removing originals");
        }
        const std::uint8_t* header = prefix.data() + position;
        const std::uint16_t block_size = get_u16le(header + 4);
        // Both ranges are half open, so touching is allowed: a block at 150 of 50 bytes ends at
        // 200 and does not overlap an image that starts at 200.
        if (position < end && saturating_add(position, block_size) > start) {
            return refuse("original image packet overlaps a prefix index");
        }
        const std::uint32_t next = get_u32le(header + 6);
        if (next == 0) break;
        position = next;
    }

    // Nor the pictures of the native graphics packet.
    for (const auto& entry : file.index.entries) {
        if (entry.packet_type != kNativeGraphicsPacket) continue;
        auto pictures = read_native_graphics(file);
        if (!pictures) return refuse("invalid graphics while removing originals");
        // The listed length may be just 2, as rewrite_prefix writes it, so the real extent is
        // summed from the pictures: two of 100 and 50 bytes give 2 + 8 + 150 = 160.
        std::uint64_t extent = 2 + 4 * std::uint64_t{pictures->size()};
        for (const auto& picture : *pictures) extent += picture->size();
        if (entry.offset < end && std::uint64_t{entry.offset} + extent > start) {
            return refuse("original image packet overlaps graphic data");
        }
        break;
    }

    // Bytes below 66 belong to the block that is rewritten later, and an end past the prefix would
    // make the fill run out of bounds.
    if (start < kFirstBlockEnd || end > prefix.size()) return refuse("overlapping original image packet");
    for (const auto& entry : file.index.entries) {
        // Original images may share bytes with each other, since all of them are dropped in the
        // same rewrite.
        if (entry.packet_type == kOriginalImagePacket) continue;
        if (entry.offset < end && saturating_add(entry.offset, entry.length) > start) {
            return refuse("overlapping original image packet");
        }
    }
    std::fill(prefix.begin() + static_cast<std::ptrdiff_t>(start), prefix.begin() + static_cast<std::ptrdiff_t>(end),
              0);
    return {};
}

void write_entry(std::uint8_t* at, const PrefixIndexEntry& entry) {
    set_u16le(at, entry.packet_type);
    set_u32le(at + 2, entry.length);
    set_u32le(at + 6, entry.offset);
}

}  // namespace

// Example: a prefix of 66 bytes, one entry and one packet of 5 bytes give the block at 66 with (1
// + 2) × 10 = 30 bytes, the packet at 96 and the document at 101.
std::expected<PrefixLayout, WpFileError> plan_prefix_layout(std::uint64_t prefix_len, std::size_t entry_count,
                                                            std::span<const std::uint64_t> packet_sizes) {
    const auto too_large = refuse("prefix exceeds the 32-bit offset range");
    PrefixLayout layout;
    if (prefix_len > kMaxOffset) return too_large;
    layout.block = static_cast<std::uint32_t>(prefix_len);
    auto block_size = checked_mul<std::uint64_t>(std::uint64_t{entry_count} + 2, kPrefixIndexSize);
    auto end = block_size ? checked_add(prefix_len, *block_size) : std::nullopt;
    if (!end || *end > kMaxOffset) return too_large;
    for (std::uint64_t size : packet_sizes) {
        layout.packet_offsets.push_back(static_cast<std::uint32_t>(*end));
        end = checked_add(*end, size);
        if (!end || *end > kMaxOffset) return too_large;
    }
    layout.document_offset = static_cast<std::uint32_t>(*end);
    return layout;
}

std::expected<WpFile, WpFileError> rewrite_prefix(const WpFile& file, std::span<const PrefixPacket> packets,
                                                  std::span<const std::uint16_t> remove) {
    if (file.major_version != 0)
        return std::unexpected(WpFileError::unsupported("WP 6.0 requires its own prefix writer"));
    if (packets.empty() && remove.empty()) return file;
    if (file.bytes.size() < file.document_offset) {
        return std::unexpected(WpFileError::invalid_document_offset(file.document_offset, file.bytes.size()));
    }
    const bool entry_in_first_block = std::any_of(file.index.entries.begin(), file.index.entries.end(),
                                                  [](const auto& e) { return e.offset < kFirstBlockEnd; });
    // A document offset of 16 leaves no room for an index and is accepted; 17 to 65 would cut the
    // first block short. Packets below 66 would be destroyed by the redirection block.
    if (!file.index.warnings.empty() ||
        (file.document_offset != kFirstIndexBlock && file.document_offset < kFirstBlockEnd) || entry_in_first_block) {
        return refuse("damaged or nonstandard prefix index");
    }

    std::set<std::uint16_t> drop;
    for (const auto& packet : packets) {
        if (!valid_new_type(packet.packet_type) || !drop.insert(packet.packet_type).second) {
            return refuse("invalid or duplicate packet type");
        }
    }
    // Added after the duplicate check, so a type may stand in both lists: its old entries go and
    // the new packet is still written.
    drop.insert(remove.begin(), remove.end());

    std::vector<PrefixIndexEntry> entries;
    for (const auto& entry : file.index.entries) {
        if (!drop.contains(entry.packet_type)) entries.push_back(entry);
    }

    Bytes prefix(file.bytes.begin(), file.bytes.begin() + file.document_offset);
    if (drop.contains(kOriginalImagePacket)) {
        for (const auto& entry : file.index.entries) {
            if (entry.packet_type != kOriginalImagePacket) continue;
            if (auto cleared = clear_original_image(file, prefix, entry); !cleared) {
                return std::unexpected(cleared.error());
            }
        }
    }
    // A prefix of 16 bytes has no room for the redirection block, so it grows to 66.
    if (prefix.size() < kFirstBlockEnd) prefix.resize(kFirstBlockEnd, 0);

    const std::size_t n = entries.size() + packets.size();
    // At the limit the block takes (6551 + 2) × 10 = 65,530 bytes; one more entry would make
    // 65,540 and overflow the size word.
    if (n > kMaxRewrittenEntries) return refuse("too many metadata packets");

    std::vector<std::uint64_t> sizes;
    sizes.reserve(packets.size());
    for (const auto& packet : packets) sizes.push_back(packet.data.size());
    // The plan starts from the current prefix length, so it must come after the padding above and
    // before the block is appended.
    auto layout = plan_prefix_layout(prefix.size(), n, sizes);
    if (!layout) return std::unexpected(layout.error());

    const std::size_t block_size = (n + 2) * kPrefixIndexSize;
    prefix.resize(prefix.size() + block_size, 0);
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const auto& packet = packets[i];
        // The native graphics entry lists 2 bytes whatever the packet holds; the data is still
        // appended in full.
        const std::uint32_t length =
            packet.packet_type == kNativeGraphicsPacket ? 2 : static_cast<std::uint32_t>(packet.data.size());
        entries.push_back({packet.packet_type, length, layout->packet_offsets[i]});
        prefix.insert(prefix.end(), packet.data.begin(), packet.data.end());
    }
    // The native graphics packet is listed after every other packet.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const auto& e) { return e.packet_type != kNativeGraphicsPacket; });

    // The redirection block at 16: five indexes, the next offset pointing at
    // the new block, four unused slots.
    std::uint8_t* first = prefix.data() + kFirstIndexBlock;
    std::fill(first, prefix.data() + kFirstBlockEnd, 0);
    set_u16le(first, kPrefixIndexMarker);
    set_u16le(first + 2, 5);
    set_u16le(first + 4, 50);
    set_u32le(first + 6, layout->block);
    for (std::size_t slot = 1; slot <= 4; ++slot) set_u16le(first + slot * kPrefixIndexSize, kUnusedPrefixSlot);

    // Both pointers are taken after the packets are inserted, since growth may move the buffer,
    // and are not used once the document area is appended.
    std::uint8_t* block = prefix.data() + layout->block;
    set_u16le(block, kPrefixIndexMarker);
    set_u16le(block + 2, static_cast<std::uint16_t>(n + 2));
    set_u16le(block + 4, static_cast<std::uint16_t>(block_size));
    set_u32le(block + 6, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) write_entry(block + (i + 1) * kPrefixIndexSize, entries[i]);
    // The last slot stays zero: the end of the index.

    set_u32le(prefix.data() + 4, layout->document_offset);
    if (file.replacement) {
        prefix.insert(prefix.end(), file.replacement->begin(), file.replacement->end());
    } else {
        prefix.insert(prefix.end(), file.bytes.begin() + file.document_offset, file.bytes.end());
    }
    // The new index must walk cleanly, or later rewrites (and readers) would
    // find a damaged prefix: a type-8 packet shorter than its listed 2 bytes
    // at the end of the prefix is the one way to get there.
    auto rewritten = parse_wp_file(std::move(prefix));
    if (!rewritten || !rewritten->index.warnings.empty()) return refuse("invalid regenerated header");
    return std::move(*rewritten);
}

}  // namespace vt
