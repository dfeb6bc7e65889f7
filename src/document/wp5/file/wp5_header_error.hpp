// The error of the WP header check: a file too short for the 16-byte header,
// or one that does not start with the WP magic FF 57 50 43.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/error_text.hpp"

namespace vt {

inline constexpr std::size_t kWpHeaderSize = 16;

enum class Wp5HeaderErrorKind {
    TooShort,
    BadMagic,
};

inline constexpr std::array<ErrorText<Wp5HeaderErrorKind>, 2> kWp5HeaderErrorTexts{{
    {Wp5HeaderErrorKind::TooShort, "file is {actual} bytes; a WP 5.x header needs at least {minimum}"},
    {Wp5HeaderErrorKind::BadMagic, "not a WP 5.x file: expected ff 57 50 43, found {found:02x}"},
}};
static_assert(error_texts_in_order(kWp5HeaderErrorTexts));

struct Wp5HeaderError {
    Wp5HeaderErrorKind kind = Wp5HeaderErrorKind::TooShort;
    std::uint64_t actual = 0;                // TooShort: the file length
    std::array<std::uint8_t, 4> found = {};  // BadMagic: the first four bytes

    static Wp5HeaderError too_short(std::uint64_t actual) { return {Wp5HeaderErrorKind::TooShort, actual, {}}; }
    static Wp5HeaderError bad_magic(std::array<std::uint8_t, 4> found) {
        return {Wp5HeaderErrorKind::BadMagic, 0, found};
    }

    std::string message() const;

    friend bool operator==(const Wp5HeaderError&, const Wp5HeaderError&) = default;
};

// The display text: an alias of message() under the name callers use
// (docs/architecture.md, "Conventions").
inline std::string fmt_wp5_header_error(const Wp5HeaderError& error) { return error.message(); }

}  // namespace vt
