// The one shape of a module's error: a struct holding an enum class kind and
// the fields its texts need, whose message() fills the kind's text from one
// table beside the enum. A row's text is a format text naming those fields
// ("document offset {offset} exceeds file length {file_len}"); message()
// passes every field by name, and each text uses the ones it shows.
#pragma once

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/enum_table.hpp"

namespace vt {

template <typename Kind>
struct ErrorText {
    Kind kind;
    std::string_view text;
};

// True when row i holds the kind whose value is i, so that a table can be
// checked beside its enum with a static_assert.
template <typename Kind, std::size_t N>
constexpr bool error_texts_in_order(const std::array<ErrorText<Kind>, N>& table) {
    return rows_in_enum_order(table, &ErrorText<Kind>::kind);
}

// The kind's row of the table; empty for a value past its end.
template <typename Kind, std::size_t N>
constexpr std::string_view error_text(const std::array<ErrorText<Kind>, N>& table, Kind kind) {
    const auto at = static_cast<std::size_t>(kind);
    return at < N ? table[at].text : std::string_view{};
}

// The kind's text with its fields filled in; `fields` are fmt::arg values.
template <typename Kind, std::size_t N, typename... Fields>
std::string format_error_text(const std::array<ErrorText<Kind>, N>& table, Kind kind, const Fields&... fields) {
    return fmt::format(fmt::runtime(error_text(table, kind)), fields...);
}

}  // namespace vt
