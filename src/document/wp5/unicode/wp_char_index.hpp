// The characters of a WP character-set table ordered by scalar, to find the
// WP character that reads as a scalar.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "document/wp5/unicode/wp_charset.hpp"

namespace vt {

class WpCharIndex {
  public:
    using Row = std::span<const char32_t> (*)(std::uint8_t set);
    using Skip = bool (*)(std::uint8_t set, std::uint8_t number);

    // Every pair of `sets` whose scalar is not 0 and that `skip` (where
    // given) does not leave out. Among pairs of one scalar the search order
    // (the sets as listed, numbers rising) is kept, so the first is found.
    WpCharIndex(std::initializer_list<std::uint8_t> sets, Row row, Skip skip = nullptr);

    // The first pair in search order that reads as `scalar`.
    std::optional<WpChar> find(char32_t scalar) const;

  private:
    struct Entry {
        char32_t scalar;
        WpChar wp;
    };
    std::vector<Entry> entries_;
};

}  // namespace vt
