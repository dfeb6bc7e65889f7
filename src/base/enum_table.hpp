// Tables beside an enum: one row per enumerator, in the enum's order, so that
// a row is found by the enumerator's value and a static_assert keeps the
// order true.
#pragma once

#include <cstddef>
#include <functional>

namespace vt {

// True when row i of the table holds, in its field `key`, the enumerator
// whose value is i.
template <typename Table, typename Key>
constexpr bool rows_in_enum_order(const Table& table, Key key) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(std::invoke(key, table[i])) != i) return false;
    }
    return true;
}

}  // namespace vt
