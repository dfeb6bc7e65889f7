// Hand-made WP 6.0 files for tests, laid out byte by byte like the files the
// program writes (header, index at 512, packets, document area), built
// without the program's own writer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "document/wp5/encode/save_error.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/file/wp_file_error.hpp"
#include "support/test_support.hpp"

namespace vt {

// Readable failures in test output (internal linkage: one per test file).
[[maybe_unused]] static void PrintTo(const WpFileError& e, std::ostream* os) { *os << e.message(); }
[[maybe_unused]] static void PrintTo(const SaveError& e, std::ostream* os) { *os << e.message(); }

}  // namespace vt

namespace vt::test {

struct Wp6Packet {
    std::uint8_t flags = 0;
    std::uint8_t type = 0;
    Bytes data;
    std::uint16_t use_count = 1;
    std::uint16_t hidden_count = 0;
};

// The index header at 512, entry i at 526 + 14i, packets after the index in
// order, then the area; the length word at 20.
inline Bytes wp6_image(const std::vector<Wp6Packet>& packets, ByteView area, std::uint8_t minor = 1) {
    const std::size_t n = packets.size();
    Bytes out(526 + 14 * n, 0);
    const std::uint8_t head[] = {0xFF, 0x57, 0x50, 0x43, 0, 0, 0, 0, 1, 10, 2, minor};
    std::copy(std::begin(head), std::end(head), out.begin());
    set_u16le(&out[14], 512);
    out[16] = 5;
    out[512] = 2;
    set_u16le(&out[514], static_cast<std::uint16_t>(n + 1));
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* entry = &out[526 + 14 * i];
        entry[0] = packets[i].flags;
        entry[1] = packets[i].type;
        set_u16le(entry + 2, packets[i].use_count);
        set_u16le(entry + 4, packets[i].hidden_count);
        set_u32le(entry + 6, static_cast<std::uint32_t>(packets[i].data.size()));
        set_u32le(entry + 10, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), packets[i].data.begin(), packets[i].data.end());
    }
    set_u32le(&out[4], static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), area.begin(), area.end());
    set_u32le(&out[20], static_cast<std::uint32_t>(out.size()));
    return out;
}

// A raw WP 6.x header and index: the index header at `index_at` counting
// `count` entries, the given entries' sizes and offsets (flags, types and
// counts zero), the document offset and the file size, zero bytes elsewhere.
struct Wp6RawEntry {
    std::uint32_t size;
    std::uint32_t offset;
};
inline Bytes wp6_raw_index(std::uint16_t index_at, std::uint16_t count, const std::vector<Wp6RawEntry>& entries,
                           std::uint32_t document_offset, std::size_t file_size) {
    Bytes b(file_size, 0);
    const std::uint8_t head[] = {0xFF, 0x57, 0x50, 0x43};
    std::copy(std::begin(head), std::end(head), b.begin());
    set_u32le(&b[4], document_offset);
    b[8] = 1;
    b[9] = 10;
    b[10] = 2;
    set_u16le(&b[14], index_at);
    if (index_at + 4u <= b.size()) {
        b[index_at] = 2;
        set_u16le(&b[index_at + 2u], count);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = index_at + 14 * (i + 1);
        set_u32le(&b[at + 6], entries[i].size);
        set_u32le(&b[at + 10], entries[i].offset);
    }
    return b;
}

inline WpFile wp6_parsed(const std::vector<Wp6Packet>& packets, ByteView area, std::uint8_t minor = 1) {
    return parse_wp_file(wp6_image(packets, area, minor)).value();
}

// A variable-length function with any flags: C, sub, size, flags, [k, PIDs],
// u16 N, data, deletable bytes, size, C.
inline Bytes wp6_variable(std::uint8_t code, std::uint8_t subgroup, ByteView data,
                          std::initializer_list<std::uint16_t> pids = {}, int flags = -1, ByteView deletable = {}) {
    const std::uint8_t f = flags >= 0 ? static_cast<std::uint8_t>(flags) : (pids.size() > 0 ? 0x80 : 0x00);
    Bytes body;
    if (f & 0x80) {
        body.push_back(static_cast<std::uint8_t>(pids.size()));
        for (std::uint16_t p : pids) put_u16le(body, p);
    }
    put_u16le(body, static_cast<std::uint16_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    body.insert(body.end(), deletable.begin(), deletable.end());
    const auto size = static_cast<std::uint16_t>(5 + body.size() + 3);
    Bytes out = {code, subgroup};
    put_u16le(out, size);
    out.push_back(f);
    out.insert(out.end(), body.begin(), body.end());
    put_u16le(out, size);
    out.push_back(code);
    return out;
}

inline Bytes u16_bytes(std::uint16_t v) {
    return Bytes{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

// The descriptor of a font name (fixed pitch or not), as the format lays
// it out.
inline Bytes wp6_descriptor_bytes(std::string_view name, bool fixed) {
    Bytes out;
    for (std::uint16_t w : std::initializer_list<std::uint16_t>{60, 7700, 5900, 2700, 0}) put_u16le(out, w);
    put_u16le(out, fixed ? 1 : 0);
    out.insert(out.end(),
               {0x01, 0x00, 0x70, 0x60, 0x00, static_cast<std::uint8_t>(fixed ? 0x25 : 0x24), 0, 0, 0, 0x10});
    put_u16le(out, static_cast<std::uint16_t>(2 * name.size() + 2));
    for (char c : name) put_u16le(out, static_cast<std::uint8_t>(c));
    put_u16le(out, 0);
    return out;
}

// The 40-byte style packet the prologue names.
inline Bytes wp6_style_packet() {
    Bytes out = {0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x28, 0x00, 0x00, 0x00};
    out.resize(26, 0);
    out.insert(out.end(), {0x01, 0x02, 0x00, 0x00, 0x24, 0x00, 0xA1, 0x00, 0x00, 0x00, 0xA1, 0x00, 0x00, 0x00});
    return out;
}

// The three packets of the default table, with the use counts a new file
// gives them.
inline std::vector<Wp6Packet> wp6_default_packets() {
    return {
        {0x00, 0x55, wp6_descriptor_bytes("Courier", true), 1},
        {0x09, 0x25, {0x01, 0x00, 0x01, 0x00, 0x58, 0x02}, 1},
        {0x0B, 0x30, wp6_style_packet(), 1},
    };
}

// The 27-byte prologue.
inline Bytes wp6_prologue() {
    return {0xDD, 0x0A, 0x10, 0x00, 0x83, 0x01, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x21, 0x10,
            0x00, 0xDD, 0xDD, 0x0B, 0x0B, 0x00, 0x03, 0x00, 0x00, 0x04, 0x0B, 0x00, 0xDD};
}

}  // namespace vt::test
