// The prefix of a WP 6.0 file: an index of 14-byte entries after the
// extended header, each naming one packet ("resource") by type; document
// functions and other packets name packets by their position in that index,
// the PID (0 names nothing, PID k the k-th packet after the index header).
//
// The file as this program writes it (little-endian):
//   0   magic FF 57 50 43
//   4   u32 document offset
//   8   product type 1, file type 10, major version 2, minor version 1
//   12  u16 encryption key 0
//   14  u16 index header offset 512
//   16  the byte 5, then zeros up to 512
//   20  u32 total file length
//   512 index header: 02 00, u16 entry count n + 1, ten zero bytes
//   526 n entries: flags (bit 0: the data begins with a child-PID list,
//       u16 count and the PIDs; bit 3: counts as used at least once),
//       packet type, u16 use count, u16 hidden count, u32 data size,
//       u32 data offset
//   then the packets' data, then the document area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/file/wp_file_error.hpp"

namespace vt {

inline constexpr std::size_t kWp6IndexEntrySize = 14;
// Limits of a file read: index entries (the index header included), packet
// bytes in all, document offset.
inline constexpr std::size_t kWp6MaxIndexEntries = 8192;
inline constexpr std::uint32_t kWp6MaxPacketBytesRead = 0x1000'0000;
// Limits of a table that grows.
inline constexpr std::size_t kWp6MaxResources = 8191;
inline constexpr std::uint64_t kWp6MaxResourceBytes = 0xFFE'0000;

inline constexpr std::uint8_t kWp6ChildPidsFlag = 0x01;
inline constexpr std::uint8_t kWp6CountedFlag = 0x08;

struct Wp6Resource {
    Bytes data;
    std::uint16_t use_count = 0;
    std::uint16_t hidden_count = 0;  // kept as read; 0 for new entries
    std::uint8_t flags = 0;
    std::uint8_t packet_type = 0;

    friend bool operator==(const Wp6Resource&, const Wp6Resource&) = default;
};

struct Wp6Resources {
    // In index order: the PID of an entry is its position + 1.
    std::vector<Wp6Resource> entries;
    // The WP 6.0 file the table was read from; absent for the default table.
    std::optional<WpFile> source;
    // False right after reading; set by the default table and by every
    // added or blanked entry. While false, the header writer keeps the
    // source prefix byte for byte.
    bool changed = false;

    // The entry a PID names; none for 0 and PIDs past the end.
    const Wp6Resource* find(std::uint16_t pid) const {
        return pid == 0 || pid > entries.size() ? nullptr : &entries[pid - 1u];
    }
};

// Whether the program knows where a packet of this type keeps its inner
// offsets (so that it may be moved to a new prefix or dropped on conversion):
// types 0x00, 0x25, 0x30, 0x40, 0x41, 0x55 and 0x6F, and 0x2A holding this
// program's original-image packet.
bool wp6_resource_is_known(const Wp6Resource& resource);

// The table of a WP 6.0 file, with `source` a copy of the file and `changed`
// false. Only the document offset, the index header and the entries are
// looked at.
std::expected<Wp6Resources, WpFileError> read_wp6_packets(const WpFile& file);
// The same without the copy of the file in `source`.
std::expected<Wp6Resources, WpFileError> read_wp6_packet_table(const WpFile& file);

// The table of a document written as WP 6.0 for the first time: the Courier
// font descriptor (PID 1), the initial font naming it at 12 point (PID 2)
// and the style packet the document prologue names (PID 3).
std::expected<Wp6Resources, WpFileError> default_wp6_resources();

// The PID of a packet equal in flags, type and data (the table left as it
// is), else of a new entry with use count 1. Fails, leaving the table
// unchanged, when 8191 entries or 0xFFE0000 bytes would be exceeded.
std::expected<std::uint16_t, WpFileError> intern_wp6_resource(Wp6Resources& table, std::uint8_t flags,
                                                              std::uint8_t packet_type, Bytes data);

// The complete file of the table and a document area. An unchanged table
// read from a file keeps that file's prefix byte for byte (the area goes in
// as its replacement; the same file when the area is unchanged). Otherwise a
// new prefix is built: every use count is recounted from the child-PID lists
// and the PIDs of every item of the area, and the result is parsed again.
std::expected<WpFile, WpFileError> write_wp6_header(Wp6Resources table, Bytes area);

}  // namespace vt
