/*
 * Parses ";"-separated decimals field by field for both widths; the element type sets the overflow
 * limit, so 70000 passes as 32-bit and is refused as 16-bit.
 */
#include "terminal/capabilities/reply_params.hpp"

#include "base/decimal.hpp"

namespace vt {

template <typename T>
static std::optional<std::vector<T>> parse_params(std::string_view text) {
    std::vector<T> numbers;
    while (true) {
        const auto end = text.find(';');
        auto value = parse_unsigned_decimal<T>(text.substr(0, end));
        if (!value) return std::nullopt;
        numbers.push_back(*value);
        // Tested after the push, so a returned list has at least one number.
        if (end == std::string_view::npos) return numbers;
        text.remove_prefix(end + 1);
    }
}

std::optional<std::vector<std::uint32_t>> parse_u32_params(std::string_view text) {
    return parse_params<std::uint32_t>(text);
}

std::optional<std::vector<std::uint16_t>> parse_u16_params(std::string_view text) {
    return parse_params<std::uint16_t>(text);
}

}  // namespace vt
