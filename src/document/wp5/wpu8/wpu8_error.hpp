// Problems of WPU8 extension records, on writing and on reading.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error_text.hpp"

namespace vt {

// A new enumerator needs its own row in kWpu8ErrorTexts, whose length of 8 is written out.
enum class Wpu8ErrorKind {
    RunTooLong,
    InvalidStructure,
    UnsupportedVersion,
    UnsupportedKind,
    UnsupportedFlags,
    InvalidUtf8,
    ScalarCountMismatch,
    ChecksumMismatch,
};

// message() offers both numbers to whichever text it formats, so a row may name either, both or
// neither. The 04x form pads to four hex digits: flags of 256 print as 0x0100.
inline constexpr std::array<ErrorText<Wpu8ErrorKind>, 8> kWpu8ErrorTexts{{
    {Wpu8ErrorKind::RunTooLong, "UTF-8 run is {actual} bytes; maximum is {maximum}"},
    {Wpu8ErrorKind::InvalidStructure, "invalid WPU8 structure"},
    {Wpu8ErrorKind::UnsupportedVersion, "unsupported WPU8 version {actual}"},
    {Wpu8ErrorKind::UnsupportedKind, "unsupported WPU8 kind {actual}"},
    {Wpu8ErrorKind::UnsupportedFlags, "unsupported WPU8 flags 0x{actual:04x}"},
    {Wpu8ErrorKind::InvalidUtf8, "WPU8 payload is not valid UTF-8"},
    {Wpu8ErrorKind::ScalarCountMismatch, "WPU8 scalar count does not match its payload"},
    {Wpu8ErrorKind::ChecksumMismatch, "WPU8 checksum mismatch"},
}};
// A table that fails the order check stops the build.
static_assert(error_texts_in_order(kWpu8ErrorTexts));

// The reader also builds this from a kind alone, which leaves both numbers at 0. Equality compares
// the numbers too, so unsupported versions 2 and 3 are different errors.
struct Wpu8Error {
    Wpu8ErrorKind kind = Wpu8ErrorKind::InvalidStructure;
    // RunTooLong: the run's length in bytes; UnsupportedVersion,
    // UnsupportedKind, UnsupportedFlags: the value the record holds.
    std::size_t actual = 0;
    std::size_t maximum = 0;  // RunTooLong

    // The limit travels with the error, so the text needs no constant of its own.
    static Wpu8Error run_too_long(std::size_t actual, std::size_t maximum) {
        return {Wpu8ErrorKind::RunTooLong, actual, maximum};
    }
    // These three store the rejected field widened to size_t and leave maximum at 0.
    static Wpu8Error unsupported_version(std::uint8_t version) {
        return {Wpu8ErrorKind::UnsupportedVersion, version, 0};
    }
    static Wpu8Error unsupported_kind(std::uint8_t kind) { return {Wpu8ErrorKind::UnsupportedKind, kind, 0}; }
    static Wpu8Error unsupported_flags(std::uint16_t flags) { return {Wpu8ErrorKind::UnsupportedFlags, flags, 0}; }

    // The display text, e.g. "unsupported WPU8 flags 0x0001".
    std::string message() const;

    friend bool operator==(const Wpu8Error&, const Wpu8Error&) = default;
};

}  // namespace vt
