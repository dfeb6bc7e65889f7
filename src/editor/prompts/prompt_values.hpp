// Reading the values typed into the prompts: whole numbers, numbers within a
// range, lengths with a unit and comma-separated lists of lengths. Each
// gives the value or the message the prompt shows, the prompt staying open.
#pragma once

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.hpp"
#include "base/utf8.hpp"

namespace vt {

// A whole number: the trimmed text, one optional '+', then decimal digits
// only, fitting T. Empty, a lone '+', any '-', other characters and an
// overflow give none.
template <std::unsigned_integral T>
std::optional<T> parse_whole_number(std::string_view text) {
    return parse_unsigned_decimal<T>(trim_white_space(text));
}

// The trimmed text as a decimal floating-point number (an optional sign,
// digits, a point, an exponent, or the words for infinity and not-a-number)
// within [minimum, maximum]: "Enter a number" when it cannot be read, "Use a
// value from {} to {}" when it lies outside, is infinite or not a number.
std::expected<double, std::string> parse_number_prompt(std::string_view text, double minimum, double maximum);

// The shortest decimal, without an exponent, that reads back as the value.
std::string shortest_decimal(double value);

// A length in 1/1200 inch: a number followed by "cm", "pt" or, for inches,
// nothing, any number of "in" and then any number of '"'. The number may be
// at most what makes 65535.
std::expected<std::uint16_t, std::string> parse_measurement(std::string_view text);

// Lengths separated by commas, in the order typed; the first piece that
// fails gives its message.
std::expected<std::vector<std::uint16_t>, std::string> parse_tab_positions(std::string_view text);

// Whether some position is not greater than the one before it.
bool tab_stops_unordered(const std::vector<std::uint16_t>& positions);

inline constexpr std::string_view kEnterNumberMessage = "Enter a number";

}  // namespace vt
