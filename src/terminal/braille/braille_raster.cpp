/*
 * Shrinks a one-byte-per-pixel raster to rows of braille text. Both axes are first cut into spans,
 * two per cell across and four down; each pair of spans is one dot, whose bit is collected in a
 * byte per cell. Only then are the cell bytes turned into UTF-8, row by row.
 */
#include "terminal/braille/braille_raster.hpp"

#include <algorithm>

#include "base/utf8.hpp"

namespace vt {

namespace {

struct Span {
    std::uint32_t begin;
    std::uint32_t end;
};

// The pixel spans of `parts` equal parts of `pixels`, each at least one
// pixel; 64-bit, since pixels * parts reaches 8192 * 8,000,000.
std::vector<Span> box_spans(std::uint32_t pixels, std::uint64_t parts) {
    std::vector<Span> spans(parts);
    for (std::uint64_t i = 0; i < parts; ++i) {
        // The start rounds down and the end up, so neighbours may overlap: 3 pixels in 2 parts
        // give 0 to 2 and 1 to 3, sharing pixel 1. With fewer pixels than parts, spans repeat a
        // pixel instead of being empty.
        const std::uint64_t begin = pixels * i / parts;
        const std::uint64_t end = (pixels * (i + 1) + parts - 1) / parts;
        spans[i] = {static_cast<std::uint32_t>(begin),
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(end, pixels))};
    }
    return spans;
}

// One pixel above the threshold is enough, so a thin line still sets its dots however large the
// box is.
bool box_has_ink(ByteView pixels, std::uint32_t width, Span across, Span down) {
    for (std::uint32_t y = down.begin; y < down.end; ++y) {
        const std::uint8_t* line = pixels.data() + std::size_t{y} * width;
        for (std::uint32_t x = across.begin; x < across.end; ++x) {
            if (line[x] > kBrailleInkThreshold) return true;
        }
    }
    return false;
}

}  // namespace

std::uint8_t braille_dot_bit(std::uint32_t dot_row, bool right) {
    // The bottom row breaks the column order of the other three: row 1 on the right is bit 4
    // (0x10), but row 3 on the right is bit 7.
    if (dot_row == 3) return right ? 0x80 : 0x40;
    return static_cast<std::uint8_t>(1u << (dot_row + (right ? 3 : 0)));
}

IoResult<std::vector<std::string>> braille_raster(ByteView pixels, std::uint32_t width, std::uint32_t height,
                                                  std::uint16_t columns, std::uint16_t rows) {
    const std::uint64_t cells = std::uint64_t{columns} * rows;
    // Must come before box_spans, which divides by the number of parts, and before the cell buffer
    // is allocated; the byte count check keeps box_has_ink inside pixels.
    if (columns == 0 || rows == 0 || width < 1 || width > kBrailleMaxSide || height < 1 || height > kBrailleMaxSide ||
        pixels.size() != std::uint64_t{width} * height || cells > kBrailleMaxCells) {
        return std::unexpected(IoError::other(std::string(kInvalidBrailleText)));
    }
    const std::vector<Span> across = box_spans(width, std::uint64_t{columns} * 2);
    const std::vector<Span> down = box_spans(height, std::uint64_t{rows} * 4);
    Bytes cell_bits(cells, 0);
    for (std::size_t j = 0; j < down.size(); ++j) {
        // Evaluated left to right: dot row 6 gives 6 / 4 = 1, so the second row of cells.
        std::uint8_t* cell_row = cell_bits.data() + j / 4 * columns;
        for (std::size_t i = 0; i < across.size(); ++i) {
            if (box_has_ink(pixels, width, across[i], down[j])) {
                cell_row[i / 2] |= braille_dot_bit(static_cast<std::uint32_t>(j % 4), i % 2 == 1);
            }
        }
    }
    std::vector<std::string> lines;
    lines.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        lines.push_back(braille_row_text(ByteView(cell_bits).subspan(r * columns, columns)));
    }
    return lines;
}

std::string braille_row_text(ByteView cells) {
    std::string text;
    // U+2800 to U+28FF take three bytes each in UTF-8, so this is the upper bound.
    text.reserve(cells.size() * 3);
    for (std::uint8_t cell : cells) {
        if (cell == 0) {
            text.push_back(' ');
        } else {
            append_utf8(text, 0x2800 + char32_t{cell});
        }
    }
    return text;
}

}  // namespace vt
