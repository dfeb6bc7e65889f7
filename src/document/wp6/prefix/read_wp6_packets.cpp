/*
 * Reads the packet index at the front of a WP 6.0 file and copies each packet it lists into a
 * resource table. The index's place and size are checked against the document offset before
 * entries are read, and each packet's range before its bytes are copied. The first bad entry fails
 * the whole read. read_wp6_packets also keeps the file as the table's source.
 */
#include "document/wp6/prefix/wp6_resources.hpp"
#include "document/wp6/wp6_fault.hpp"

namespace vt {

namespace {

constexpr std::size_t kSmallestIndexOffset = 24;
constexpr std::uint16_t kIndexHeaderWord = 2;

}  // namespace

std::expected<Wp6Resources, WpFileError> read_wp6_packet_table(const WpFile& file) {
    const ByteView bytes(file.bytes);
    const std::uint64_t length = bytes.size();
    const std::uint64_t document = file.document_offset;
    if (document > length || document > kWp6MaxPacketBytesRead) {
        return std::unexpected(wp6_error(Wp6Fault::InvalidPrefixIndex));
    }
    // An index offset below 16 (older files hold 0) stands for the index
    // right after the header; any other offset lies past the header's
    // fields, from byte 24 on.
    const std::uint64_t header = wp6_index_offset(file);
    const bool after_fields = header >= kSmallestIndexOffset || file.reserved_word < kWpHeaderSize;
    // The bounds test stands before the header word is read, and the 64-bit sum cannot wrap.
    if (!after_fields || header + kWp6IndexEntrySize > document || get_u16le(&bytes[header]) != kIndexHeaderWord) {
        return std::unexpected(wp6_error(Wp6Fault::InvalidPrefixIndex));
    }
    // The count includes the index's own header entry, so a count of 5 yields 4 resources.
    // Refusing 0 also keeps count - 1 from wrapping in the reserve below.
    const std::uint64_t count = get_u16le(&bytes[header + 2]);
    if (count < 1 || count > kWp6MaxIndexEntries || header + kWp6IndexEntrySize * count > document) {
        return std::unexpected(wp6_error(Wp6Fault::PrefixIndexExceedsBounds));
    }
    const std::uint64_t index_end = header + kWp6IndexEntrySize * count;

    Wp6Resources table;
    table.entries.reserve(count - 1);
    std::uint32_t total = 0;
    for (std::uint64_t i = 1; i < count; ++i) {
        const std::uint8_t* entry = &bytes[header + kWp6IndexEntrySize * i];
        const std::uint32_t size = get_u32le(entry + 6);
        const std::uint32_t offset = get_u32le(entry + 10);
        // Two entries may name the same bytes, and each gets its own copy, so this running sum,
        // not the file's length, bounds the memory used.
        const auto sum = checked_add(total, size);
        if (!sum || *sum > kWp6MaxPacketBytesRead) return std::unexpected(wp6_error(Wp6Fault::TotalPacketBudget));
        total = *sum;
        const auto end = checked_add(offset, size);
        if (!end) return std::unexpected(wp6_error(Wp6Fault::PacketOverflow));
        // An empty packet may have an offset inside the header or index, such as 0, since it
        // covers no bytes there.
        if (*end > document || (size > 0 && offset < index_end)) {
            return std::unexpected(wp6_error(Wp6Fault::PacketOverlapsHeader));
        }
        Wp6Resource resource;
        const ByteView packet = bytes.subspan(offset, size);
        resource.data.assign(packet.begin(), packet.end());
        resource.flags = entry[0];
        resource.packet_type = entry[1];
        resource.use_count = get_u16le(entry + 2);
        resource.hidden_count = get_u16le(entry + 4);
        table.entries.push_back(std::move(resource));
    }
    table.changed = false;
    return table;
}

std::expected<Wp6Resources, WpFileError> read_wp6_packets(const WpFile& file) {
    auto table = read_wp6_packet_table(file);
    // The file is copied only once the table has been read without error.
    if (table) table->source = file;
    return table;
}

}  // namespace vt
