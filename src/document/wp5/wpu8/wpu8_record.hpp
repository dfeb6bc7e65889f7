// The WPU8 extension record: a WP 5.1 variable-length function (code and
// subcode 0xFE) carrying UTF-8 text or equation source that WP 5.1 codes
// cannot hold, with its scalar count and CRC-32.
//
//   FE FE, length n+24, "WPU8", version 1, kind, flags 0 (u16), n (u32),
//   scalar count (u32), CRC-32 (u32), payload (n bytes), n+24, FE FE
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "document/wp5/stream/code_token.hpp"
#include "document/wp5/wpu8/wpu8_error.hpp"

namespace vt {

// Payload kinds.
enum class Wpu8Kind : std::uint8_t { Text = 1, EquationSource = 2 };

inline constexpr std::size_t kWpu8MaxPayload = 65511;

struct Wpu8Record {
    std::uint8_t kind = 0;
    std::string payload;
    friend bool operator==(const Wpu8Record&, const Wpu8Record&) = default;
};

// CRC-32 of ISO 3309 / ITU-T V.42 (as in zlib and PNG).
std::uint32_t crc32(ByteView data);

// The record's bytes; fails for a kind other than 1 or 2, or a payload of
// more than 65,511 bytes.
std::expected<Bytes, Wpu8Error> write_wpu8(std::uint8_t kind, std::string_view payload);

// Reads one token: none when it is not a well-formed 0xFE/0xFE function
// carrying the "WPU8" mark; an error when it is a damaged record.
std::optional<std::expected<Wpu8Record, Wpu8Error>> read_wpu8(const CodeToken& token);

// Reads the bytes of one whole code-stream function. None when they are not a
// WPU8 record at all (another code, or a 0xFE/0xFE function without the
// "WPU8" mark); an error when they are one but are damaged.
std::optional<std::expected<Wpu8Record, Wpu8Error>> read_wpu8_bytes(ByteView code);

}  // namespace vt
