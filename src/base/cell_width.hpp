// How many terminal cells a character or a text takes: printable ASCII one,
// controls none, everything from U+00A0 on by the Unicode width table
// (East Asian wide and emoji presentation two, combining marks none).
#pragma once

#include <cstddef>
#include <string_view>

namespace vt {

// The width of one scalar: 1 for U+0020 to U+007E, 0 below that and for
// U+007F to U+009F, otherwise 0, 1 or 2 from the width table.
unsigned char_cell_width(char32_t c);

// The width of a UTF-8 text, by grapheme clusters: a cluster is as wide as
// its first scalar (so a joined emoji sequence counts once), two cells when
// it asks for emoji presentation (U+FE0F), one when it asks for text
// presentation (U+FE0E). Bytes that are not UTF-8 count one cell each.
std::size_t text_cell_width(std::string_view text);

}  // namespace vt
