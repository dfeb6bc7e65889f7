// The index of an alternative in a std::variant by its type, so that a switch
// over variant.index() names its cases instead of counting them.
#pragma once

#include <cstddef>
#include <type_traits>
#include <variant>

namespace vt {

namespace variant_index_detail {
template <typename T, typename V>
struct IndexOf;
template <typename T, typename... Alternatives>
struct IndexOf<T, std::variant<Alternatives...>> {
    static constexpr std::size_t find() {
        constexpr bool kMatches[] = {std::is_same_v<T, Alternatives>...};
        std::size_t found = sizeof...(Alternatives);
        for (std::size_t i = 0; i < sizeof...(Alternatives); ++i) {
            if (kMatches[i]) {
                if (found != sizeof...(Alternatives)) return sizeof...(Alternatives);  // listed twice
                found = i;
            }
        }
        return found;
    }
};
}  // namespace variant_index_detail

// The index of T in V; a compile error when T is not one of V's
// alternatives, or is listed twice.
template <typename V, typename T>
consteval std::size_t variant_index() {
    constexpr std::size_t kIndex = variant_index_detail::IndexOf<T, V>::find();
    static_assert(kIndex < std::variant_size_v<V>, "not exactly one alternative of the variant");
    return kIndex;
}

}  // namespace vt
