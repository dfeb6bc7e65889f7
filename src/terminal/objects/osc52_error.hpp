// Why an OSC 52 copy was refused or a clipboard reply could not be read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error_text.hpp"

namespace vt {

enum class Osc52ErrorKind : std::uint8_t { PayloadTooLarge, InvalidResponse, InvalidBase64, InvalidUtf8 };

// {actual} and {limit} are the byte count and the limit it broke.
inline constexpr std::array<ErrorText<Osc52ErrorKind>, 4> kOsc52ErrorTexts{{
    {Osc52ErrorKind::PayloadTooLarge, "clipboard payload is {actual} bytes; limit is {limit}"},
    {Osc52ErrorKind::InvalidResponse, "invalid OSC 52 response"},
    {Osc52ErrorKind::InvalidBase64, "invalid base64 in OSC 52 response"},
    {Osc52ErrorKind::InvalidUtf8, "OSC 52 response is not valid UTF-8"},
}};
static_assert(error_texts_in_order(kOsc52ErrorTexts));

// The kinds' names in the debug form.
inline constexpr std::array<ErrorText<Osc52ErrorKind>, 4> kOsc52ErrorNames{{
    {Osc52ErrorKind::PayloadTooLarge, "PayloadTooLarge"},
    {Osc52ErrorKind::InvalidResponse, "InvalidResponse"},
    {Osc52ErrorKind::InvalidBase64, "InvalidBase64"},
    {Osc52ErrorKind::InvalidUtf8, "InvalidUtf8"},
}};
static_assert(error_texts_in_order(kOsc52ErrorNames));

struct Osc52Error {
    Osc52ErrorKind kind = Osc52ErrorKind::InvalidResponse;
    // PayloadTooLarge: the byte count and the limit it broke.
    std::size_t actual = 0;
    std::size_t limit = 0;

    static Osc52Error payload_too_large(std::size_t actual, std::size_t limit) {
        return {Osc52ErrorKind::PayloadTooLarge, actual, limit};
    }
    static Osc52Error of(Osc52ErrorKind kind) { return {kind, 0, 0}; }

    // The display text.
    std::string message() const;
    // The kind's name with its fields: "PayloadTooLarge { actual: 5, limit: 4 }".
    std::string debug() const;

    friend bool operator==(const Osc52Error&, const Osc52Error&) = default;
};

// The display text: an alias of message() under the name callers use
// (docs/architecture.md, "Conventions").
inline std::string osc52_error_text(const Osc52Error& error) { return error.message(); }

}  // namespace vt
