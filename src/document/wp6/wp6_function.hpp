// The items of a WP 6.0 document area, and the lexical layer that reading and
// writing share.
//
// An item is one of:
// - a byte 0x00..0xCF (a character or a one-byte code);
// - a fixed-length function: a byte F in 0xF0..0xFE, its payload, and F
//   again (the gate), of a length fixed by F;
// - a variable-length function, first byte C in 0xD0..0xEF: C, subgroup,
//   u16 size S of the whole function, flags (bit 7: a PID list follows),
//   [PID count k, k u16 PIDs], u16 size N of the non-deletable data, those
//   N bytes, further (deletable) data, then u16 S and C again (the gates).
// The byte 0xFF is no item. Numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "document/wp6/wp6_fault.hpp"

namespace vt {

// One item as the scanner cuts it off the front of a byte stream. The views
// point into the scanned bytes.
struct Wp6Function {
    // The PIDs a variable-length function names; empty otherwise.
    std::vector<std::uint16_t> pids;
    // The whole item; its length is the item's size.
    ByteView bytes;
    // The non-deletable data of a variable-length function, the bytes
    // between the gates of a fixed-length function, the byte of a one-byte
    // item.
    ByteView data;
    std::uint8_t code = 0;
    // Byte 1 of a variable-length function; 0 otherwise.
    std::uint8_t subgroup = 0;
    // Byte 4 of a variable-length function; 0 otherwise.
    std::uint8_t flags = 0;

    std::size_t size() const { return bytes.size(); }
    bool variable() const { return code >= 0xD0 && code <= 0xEF; }
};

// The total length of a fixed-length function by its first byte
// 0xF0..0xFE.
std::size_t wp6_fixed_function_length(std::uint8_t code);

// The item at the start of `input`, with its gates checked. Flag bits other
// than bit 7 are not looked at.
std::expected<Wp6Function, Wp6Fault> scan_wp6_functions(ByteView input);

// A variable-length function: flags 0x80 with the PID list when there are
// PIDs, else 0x00; no deletable data. The size limit of 65,535 bytes is
// checked before the PID count (at most 255).
std::expected<Bytes, Wp6Fault> encode_wp6_function(std::uint8_t code, std::uint8_t subgroup,
                                                   std::span<const std::uint16_t> pids, ByteView data);

// Appends each word as two little-endian bytes.
void append_u16_words(Bytes& out, std::span<const std::uint16_t> words);

}  // namespace vt
