// Unsigned decimal fields as terminals and their protocols write them: digits
// with an optional leading "+", nothing else.
#pragma once

#include <concepts>
#include <optional>
#include <string_view>

namespace vt {

// The value of a field of ASCII digits behind an optional "+"; none when the
// field is empty, a lone "+", holds any other byte (a "-" included) or does
// not fit in T.
template <std::unsigned_integral T>
std::optional<T> parse_unsigned_decimal(std::string_view field) {
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty()) return std::nullopt;
    T value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        if (__builtin_mul_overflow(value, T{10}, &value)) return std::nullopt;
        if (__builtin_add_overflow(value, static_cast<T>(c - '0'), &value)) return std::nullopt;
    }
    return value;
}

}  // namespace vt
