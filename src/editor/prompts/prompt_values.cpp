/*
 * Turns typed text into numbers and lengths for the prompts, with an error message in place of a
 * value. The calls stack up: a list is cut at its commas into measurements, and a measurement
 * strips its unit and converts the rest through the range-checked number reader, which trims it
 * and reads a locale-independent decimal. Since the limits are passed down in the unit typed, the
 * message names them in that unit.
 */
#include "editor/prompts/prompt_values.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "base/ascii.hpp"

namespace vt {

namespace {

constexpr double kInch = 1200.0;
constexpr double kCentimetre = 1200.0 / 2.54;
constexpr double kPoint = 1200.0 / 72.0;

// The number alone: std::from_chars reads the digits, the point, the
// exponent and the words for infinity and not-a-number in any locale, but
// not a leading '+', and it also takes "nan(...)", which no one types.
std::optional<double> read_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this, "+-5" would be read as -5 once the plus is gone.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty() || text.find('(') != std::string_view::npos) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // A magnitude beyond the largest double is read as infinite, which the
    // range check then refuses.
    if (error == std::errc::result_out_of_range && stop == end) return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    // The whole text has to be consumed, so "12x" is refused instead of being read as 12.
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

bool ends_with(std::string_view text, std::string_view tail) {
    // The size test comes first, since the unsigned subtraction would wrap for a text shorter than
    // the tail.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string shortest_decimal(double value) {
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (error != std::errc{}) return fmt::format("{}", value);
    return std::string(buffer.data(), end);
}

std::expected<double, std::string> parse_number_prompt(std::string_view text, double minimum, double maximum) {
    const std::optional<double> value = read_decimal(trim_white_space(text));
    if (!value) return std::unexpected(std::string(kEnterNumberMessage));
    // The finiteness test is needed for not-a-number, which compares false with both limits and
    // would pass as in range.
    if (!std::isfinite(*value) || *value < minimum || *value > maximum) {
        return std::unexpected(
            fmt::format("Use a value from {} to {}", shortest_decimal(minimum), shortest_decimal(maximum)));
    }
    return *value;
}

std::expected<std::uint16_t, std::string> parse_measurement(std::string_view text) {
    std::string lowered = ascii_lowercase(trim_white_space(text));
    std::string_view number = lowered;
    double factor = kInch;
    if (number.size() >= 2 && ends_with(number, "cm")) {
        factor = kCentimetre;
        number.remove_suffix(2);
    } else if (number.size() >= 2 && ends_with(number, "pt")) {
        factor = kPoint;
        number.remove_suffix(2);
    } else {
        while (ends_with(number, "in")) number.remove_suffix(2);
        while (ends_with(number, "\"")) number.remove_suffix(1);
    }
    // 65535 / factor is the largest number in the typed unit: 54.6125 for inches, 3932.1 for
    // points. A bare "cm" leaves no digits and gets the message for unreadable numbers.
    auto value = parse_number_prompt(number, 0.0, 65535.0 / factor);
    if (!value) return std::unexpected(std::move(value.error()));
    // std::round takes halves away from zero.
    const double length = std::clamp(std::round(factor * *value), 0.0, 65535.0);
    return static_cast<std::uint16_t>(length);
}

std::expected<std::vector<std::uint16_t>, std::string> parse_tab_positions(std::string_view text) {
    std::vector<std::uint16_t> positions;
    while (true) {
        const std::size_t comma = text.find(',');
        auto length = parse_measurement(text.substr(0, comma));
        if (!length) return std::unexpected(std::move(length.error()));
        positions.push_back(*length);
        // The last piece is stored before leaving, so a list has at least one entry; after a
        // trailing comma that piece is empty and fails above. A comma is no decimal point: "2,5"
        // is two lengths.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return positions;
}

bool tab_stops_unordered(const std::vector<std::uint16_t>& positions) {
    for (std::size_t i = 1; i < positions.size(); ++i) {
        if (positions[i] <= positions[i - 1]) return true;
    }
    return false;
}

}  // namespace vt
