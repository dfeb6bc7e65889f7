// Small builders for hand-made WP 5.x files in tests.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <ostream>

#include "base/bytes.hpp"
#include "document/wp5/file/wp_file_error.hpp"

namespace vt {

// Readable failures in test output (internal linkage: one per test file).
[[maybe_unused]] static void PrintTo(const WpFileError& e, std::ostream* os) { *os << e.message(); }

}  // namespace vt

namespace vt::test {

// A file of `size` bytes (at least 16) with the WP magic, this document
// offset and version, and zero bytes elsewhere.
inline Bytes wp_file_image(std::size_t size, std::uint32_t document_offset, std::uint8_t major = 0,
                           std::uint16_t reserved = 0) {
    Bytes b(size < 16 ? 16 : size, 0);
    b[0] = 0xFF;
    b[1] = 0x57;
    b[2] = 0x50;
    b[3] = 0x43;
    set_u32le(&b[4], document_offset);
    b[8] = 1;
    b[9] = 10;
    b[10] = major;
    b[11] = 1;
    set_u16le(&b[14], reserved);
    return b;
}

inline void ensure_size(Bytes& b, std::size_t size) {
    if (b.size() < size) b.resize(size, 0);
}

// An index block header at `pos`.
inline void put_block(Bytes& b, std::size_t pos, std::uint16_t number, std::uint16_t size, std::uint32_t next,
                      std::uint16_t marker = 0xFFFB) {
    ensure_size(b, pos + 10);
    set_u16le(&b[pos], marker);
    set_u16le(&b[pos + 2], number);
    set_u16le(&b[pos + 4], size);
    set_u32le(&b[pos + 6], next);
}

// An index entry at `pos`.
inline void put_entry(Bytes& b, std::size_t pos, std::uint16_t type, std::uint32_t length, std::uint32_t offset) {
    ensure_size(b, pos + 10);
    set_u16le(&b[pos], type);
    set_u32le(&b[pos + 2], length);
    set_u32le(&b[pos + 6], offset);
}

inline void put_bytes(Bytes& b, std::size_t pos, std::initializer_list<std::uint8_t> bytes) {
    ensure_size(b, pos + bytes.size());
    std::size_t i = pos;
    for (auto v : bytes) b[i++] = v;
}

}  // namespace vt::test
