// Problems of WPU8 extension records, on writing and on reading.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vt {

namespace wpu8_error {
struct RunTooLong {
    std::size_t actual = 0;
    std::size_t maximum = 0;
    friend bool operator==(const RunTooLong&, const RunTooLong&) = default;
};
struct InvalidStructure {
    friend bool operator==(const InvalidStructure&, const InvalidStructure&) = default;
};
struct UnsupportedVersion {
    std::uint8_t version = 0;
    friend bool operator==(const UnsupportedVersion&, const UnsupportedVersion&) = default;
};
struct UnsupportedKind {
    std::uint8_t kind = 0;
    friend bool operator==(const UnsupportedKind&, const UnsupportedKind&) = default;
};
struct UnsupportedFlags {
    std::uint16_t flags = 0;
    friend bool operator==(const UnsupportedFlags&, const UnsupportedFlags&) = default;
};
struct InvalidUtf8 {
    friend bool operator==(const InvalidUtf8&, const InvalidUtf8&) = default;
};
struct ScalarCountMismatch {
    friend bool operator==(const ScalarCountMismatch&, const ScalarCountMismatch&) = default;
};
struct ChecksumMismatch {
    friend bool operator==(const ChecksumMismatch&, const ChecksumMismatch&) = default;
};
}  // namespace wpu8_error

using Wpu8Error = std::variant<wpu8_error::RunTooLong, wpu8_error::InvalidStructure, wpu8_error::UnsupportedVersion,
                               wpu8_error::UnsupportedKind, wpu8_error::UnsupportedFlags, wpu8_error::InvalidUtf8,
                               wpu8_error::ScalarCountMismatch, wpu8_error::ChecksumMismatch>;

// The display text of an error, e.g. "unsupported WPU8 flags 0x0001".
std::string describe(const Wpu8Error& error);

}  // namespace vt
