/*
 * Measures text in one pass over its UTF-8 scalars, gathering them into grapheme clusters. The
 * width of the open cluster is held back until the next cluster, an undecodable byte or the end of
 * the text settles it, because a later presentation selector can still change it.
 */
#include "base/cell_width.hpp"

#include <utf8proc.h>

#include "base/utf8.hpp"

namespace vt {

unsigned char_cell_width(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return 1;
    if (c < 0xA0) return 0;
    const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
    return width < 0 ? 0u : static_cast<unsigned>(width);
}

std::size_t text_cell_width(std::string_view text) {
    std::size_t total = 0;
    std::size_t i = 0;
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    bool have_cluster = false;
    unsigned cluster = 0;
    while (i < text.size()) {
        const auto decoded = decode_utf8_at(text, i);
        if (!decoded) {
            if (have_cluster) total += cluster;
            have_cluster = false;
            state = 0;
            total += 1;
            i += 1;
            continue;
        }
        const char32_t c = decoded->scalar;
        i += decoded->length;
        // The first scalar of the text, or after a bad byte, opens a cluster without asking
        // utf8proc, as previous then holds nothing it could join.
        const bool breaks = !have_cluster || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                                                              static_cast<utf8proc_int32_t>(c), &state);
        previous = c;
        if (breaks) {
            if (have_cluster) total += cluster;
            have_cluster = true;
            cluster = char_cell_width(c);
            continue;
        }
        // A selector that itself opens a cluster has already left through the continue above and
        // keeps its table width.
        if (c == 0xFE0F) cluster = 2;
        if (c == 0xFE0E) cluster = 1;
    }
    if (have_cluster) total += cluster;
    return total;
}

}  // namespace vt
