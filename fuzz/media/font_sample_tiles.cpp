// Sample text of any bytes drawn with a built-in face into small canvases cut
// into tiles: the tiles fail exactly when the grid refuses the area, lie in
// whole cells inside the area, hold ink unless one tile covers the area, and
// pasted at their offsets give the canvas drawn whole, pixel for pixel. The
// text's character positions agree with its shaped run.
//
// Input: byte 0 picks the face; bytes 1-2 the cell width (1 to 2048), byte 3
// the cell height (1 to 64), bytes 4-5 and 6-7 the area (1 to 6000 a side,
// the height cut to keep the area within 800,000 pixels), byte 8 zeroes a
// cell or area side (bits 0 to 2) and picks the size for the positions; the
// rest is the text.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "../fuzz_check.hpp"
#include "base/utf8.hpp"
#include "media/equation_raster/png/coverage_image.hpp"
#include "media/equation_raster/tiles/sample_tiles.hpp"
#include "media/equation_raster/tiles/tile_grid.hpp"
#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/font_sample.hpp"
#include "media/fonts/shape_text.hpp"

using vt::fuzz::check;

namespace {

constexpr std::uint64_t kMaxArea = 800'000;
constexpr vt::Rgb kInk{255, 176, 0};

std::uint32_t u16_at(const std::uint8_t* data) { return data[0] | std::uint32_t{data[1]} << 8; }

void check_positions(const vt::FontFace& face, std::string_view text, std::uint16_t size) {
    const std::vector<double> positions = vt::cluster_advances(face, text, size);
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); at += vt::utf8_sequence_at(text, at).valid) ++characters;
    check(positions.size() == characters + 1, "one position per character plus one");
    check(positions.front() == 0.0 || characters > 0, "the empty text is the single value 0");
    const double scale = size * 2.0 / face.units_per_em;
    const double width = static_cast<double>(vt::shape_text(face, text)->advance) * scale;
    check(positions.back() == width, "the last position is the run's width");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    const vt::FontFace& face = *vt::builtin_font_faces()[data[0] % 10];
    auto cw = static_cast<std::uint16_t>(1 + u16_at(data + 1) % 2048);
    auto ch = static_cast<std::uint16_t>(1 + data[3] % 64);
    std::uint32_t aw = 1 + u16_at(data + 4) % 6000;
    std::uint32_t ah = 1 + u16_at(data + 6) % 6000;
    if (std::uint64_t{aw} * ah > kMaxArea) ah = static_cast<std::uint32_t>(kMaxArea / aw);
    if (data[8] & 1) cw = 0;
    if (data[8] & 2) aw = 0;
    if (data[8] & 4) ah = 0;
    const auto text_size = static_cast<std::uint16_t>(1 + (data[8] >> 3) * 97);
    const std::string_view text(reinterpret_cast<const char*>(data + 9), std::min<std::size_t>(size - 9, 4096));
    check_positions(face, text, text_size);

    const auto grid = vt::tile_grid(cw, ch, aw, ah);
    const auto tiles = vt::split_raster_tiles(face, text, cw, ch, aw, ah, kInk);
    if (!grid) {
        check(!tiles && tiles.error().message == grid.error().message(), "not the grid's refusal");
        return 0;
    }
    check(tiles.has_value(), "a sample within the grid failed");
    const auto whole = vt::render_font_sample(face, text, cw, ch, aw, ah, kInk, {0, 0, aw, ah});
    check(whole.has_value(), "the whole canvas failed");
    const auto expected = vt::decode_coverage_image(*whole);
    check(expected.has_value(), "the whole canvas does not read back");

    vt::Bytes pasted(std::size_t{aw} * ah, 0);
    for (const vt::CellImageTile& tile : *tiles) {
        const vt::CellImage& image = tile.image;
        const std::uint64_t x0 = std::uint64_t{tile.column} * cw, y0 = std::uint64_t{tile.row} * ch;
        check(image.width >= 1 && image.height >= 1, "an empty tile image");
        check(image.width <= grid->tile_width && image.height <= grid->tile_height, "a tile larger than the grid's");
        check(x0 + image.width <= aw && y0 + image.height <= ah, "a tile outside the area");
        check(image.columns == (image.width + cw - 1) / cw && image.rows == (image.height + ch - 1) / ch, "cells");
        check(image.missing == whole->missing, "the missing flag differs from the canvas's");
        const auto pixels = vt::decode_coverage_image(image);
        check(pixels.has_value(), "a tile does not read back");
        bool ink = false;
        for (std::uint32_t y = 0; y < image.height; ++y) {
            for (std::uint32_t x = 0; x < image.width; ++x) {
                const std::uint8_t v = (*pixels)[std::size_t{y} * image.width + x];
                ink = ink || v != 0;
                pasted[(y0 + y) * aw + x0 + x] = v;
            }
        }
        check(ink || (tiles->size() == 1 && image.width == aw && image.height == ah), "a kept tile without ink");
    }
    check(pasted == *expected, "the tiles differ from the whole canvas");
    return 0;
}
