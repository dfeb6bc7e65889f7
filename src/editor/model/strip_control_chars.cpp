/*
 * Copies characters until `limit` are kept: with a limit of 2, "a", tab, "b", "c" gives "ab".
 */
#include "editor/model/strip_control_chars.hpp"

#include "base/utf8.hpp"

namespace vt {

std::u32string strip_control_chars(std::u32string_view text, std::size_t limit) {
    std::u32string out;
    for (char32_t c : text) {
        if (out.size() >= limit) break;
        if (!is_control_char(c)) out += c;
    }
    return out;
}

}  // namespace vt
