/*
 * Measures the text after display_safe has rewritten it, returns it whole if it fits, and
 * otherwise copies characters until only the ellipsis still has room.
 */
#include "editor/draw/fit_display_text.hpp"

#include "base/cell_width.hpp"
#include "base/text_display.hpp"
#include "base/utf8.hpp"

namespace vt {

std::string fit_display_text(std::string_view text, std::uint16_t width) {
    const std::string safe = display_safe(text);
    if (text_cell_width(safe) <= width) return safe;
    if (width == 0) return {};
    std::string out;
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < safe.size()) {
        const auto decoded = decode_utf8_at(safe, i);
        const std::size_t length = decoded ? decoded->length : 1;
        const std::size_t cells = decoded ? char_cell_width(decoded->scalar) : 1;
        // The extra 1 is the ellipsis's cell: at width 5, "abcdef" stops after "abcd".
        if (used + cells + 1 > width) break;
        out.append(safe, i, length);
        used += cells;
        i += length;
    }
    return out + "\u2026";
}

}  // namespace vt
