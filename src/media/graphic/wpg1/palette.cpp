/*
 * Turns an RGB raster into a palette and one byte-sized index per pixel. The exact route numbers
 * colours as they appear, using a hash map, and gives up at the 257th distinct colour. The raster
 * then starts again through the median cut, which counts pixels into coarse cells, splits groups
 * of cells until there are enough, averages each group and maps pixels back through a cell table.
 * Both routes stop at 256 entries, which is what lets an index fit in a byte.
 */
#include "media/graphic/wpg1/palette.hpp"

#include <algorithm>
#include <numeric>

namespace vt {
namespace {

constexpr std::size_t kCells = 32 * 32 * 32;

// Keeps the top five bits of each channel, giving a value below kCells. For example 255, 128, 8
// becomes 31, 16, 1 and so cell 31 * 1024 + 16 * 32 + 1 = 32257.
inline std::uint32_t cell_of(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0] >> 3) << 10) | (static_cast<std::uint32_t>(p[1] >> 3) << 5) |
           static_cast<std::uint32_t>(p[2] >> 3);
}

// A small open-addressing map from packed colour to palette index; it never
// holds more than 257 colours.
class ColourIndex {
  public:
    ColourIndex() { keys_.fill(kEmpty); }
    // Index of the colour, inserting it with next_index when new.
    std::uint16_t find_or_insert(std::uint32_t colour, std::uint16_t next_index, bool& inserted) {
        // The product wraps at 32 bits and its top ten bits give a slot below kSize. Probing then
        // steps to the next slot, wrapping at the end; it stops because the 1024 slots are never
        // all taken.
        std::uint32_t slot = (colour * 2654435761u) >> (32 - kBits);
        for (;;) {
            if (keys_[slot] == colour) {
                inserted = false;
                return values_[slot];
            }
            if (keys_[slot] == kEmpty) {
                keys_[slot] = colour;
                values_[slot] = next_index;
                inserted = true;
                return next_index;
            }
            slot = (slot + 1) & (kSize - 1);
        }
    }

  private:
    static constexpr unsigned kBits = 10;
    static constexpr std::uint32_t kSize = 1u << kBits;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;  // no 24-bit colour has this value
    std::array<std::uint32_t, kSize> keys_;
    std::array<std::uint16_t, kSize> values_{};
};

// A histogram cell that holds at least one pixel. The mean is rounded down and serves just to
// measure and order cells; the final palette goes back to the full sums in the histogram through
// index.
struct Cell {
    std::uint32_t index;
    std::uint64_t count;
    std::array<std::uint8_t, 3> mean;
};

}  // namespace

IndexedPixels median_cut_palette(ByteView pixels) {
    const std::size_t count = pixels.size() / 3;
    // Each entry holds the red, green and blue sums and then the pixel count.
    std::vector<std::array<std::uint64_t, 4>> histogram(kCells, {0, 0, 0, 0});
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = pixels.data() + 3 * i;
        auto& h = histogram[cell_of(p)];
        h[0] += p[0];
        h[1] += p[1];
        h[2] += p[2];
        h[3] += 1;
    }

    std::vector<Cell> cells;
    for (std::uint32_t i = 0; i < kCells; ++i) {
        const auto& h = histogram[i];
        if (h[3] == 0) continue;
        cells.push_back({i,
                         h[3],
                         {static_cast<std::uint8_t>(h[0] / h[3]), static_cast<std::uint8_t>(h[1] / h[3]),
                          static_cast<std::uint8_t>(h[2] / h[3])}});
    }

    if (cells.empty()) return {};

    struct Box {
        std::vector<Cell> cells;
        std::uint64_t total = 0;
    };
    std::vector<Box> boxes;
    boxes.push_back({cells, std::accumulate(cells.begin(), cells.end(), std::uint64_t{0},
                                            [](std::uint64_t s, const Cell& c) { return s + c.count; })});

    while (boxes.size() < 256) {
        // The box with the most pixels among those with two cells or more; the
        // later one on a tie.
        std::size_t chosen = boxes.size();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].cells.size() < 2) continue;
            if (chosen == boxes.size() || boxes[i].total >= boxes[chosen].total) chosen = i;
        }
        if (chosen == boxes.size()) break;
        // This reference points into boxes, so it must not be used after the push_back at the end
        // of the loop, which may move the elements.
        Box& box = boxes[chosen];

        // The channel whose means spread widest; the later channel on a tie.
        std::size_t channel = 0;
        int widest = -1;
        for (std::size_t c = 0; c < 3; ++c) {
            auto [lo, hi] = std::minmax_element(box.cells.begin(), box.cells.end(),
                                                [c](const Cell& a, const Cell& b) { return a.mean[c] < b.mean[c]; });
            const int range = hi->mean[c] - lo->mean[c];
            if (range >= widest) {
                widest = range;
                channel = c;
            }
        }
        // The cell index breaks ties because std::sort does not keep equal elements in order;
        // without it the palette could differ between standard libraries.
        std::sort(box.cells.begin(), box.cells.end(), [channel](const Cell& a, const Cell& b) {
            if (a.mean[channel] != b.mean[channel]) return a.mean[channel] < b.mean[channel];
            return a.index < b.index;
        });

        // Split where the running count first reaches half the box's pixels,
        // leaving at least one cell for the new box.
        const std::uint64_t half = box.total / 2;
        // With counts 5, 1, 1, 1 half is 4 and the split falls after the first cell. With 1, 1, 6
        // the running count reaches 4 only at the last cell, so k is pulled back from 3 to 2.
        // Either way both parts keep a cell, which the later division by the box total relies on.
        std::size_t k = 0;
        std::uint64_t running = 0;
        while (k < box.cells.size()) {
            running += box.cells[k].count;
            ++k;
            if (running >= half) break;
        }
        k = std::min(k, box.cells.size() - 1);
        Box rest;
        rest.cells.assign(box.cells.begin() + static_cast<std::ptrdiff_t>(k), box.cells.end());
        box.cells.resize(k);
        rest.total = box.total - std::accumulate(box.cells.begin(), box.cells.end(), std::uint64_t{0},
                                                 [](std::uint64_t s, const Cell& c) { return s + c.count; });
        box.total -= rest.total;
        boxes.push_back(std::move(rest));
    }

    IndexedPixels result;
    std::vector<std::uint8_t> lookup(kCells, 0);
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        std::array<std::uint64_t, 3> sums{0, 0, 0};
        for (const Cell& c : boxes[b].cells) {
            for (std::size_t ch = 0; ch < 3; ++ch) sums[ch] += histogram[c.index][ch];
            // Every occupied cell belongs to exactly one box, so the pixel pass below finds an
            // entry set here for each pixel.
            lookup[c.index] = static_cast<std::uint8_t>(b);
        }
        // Adding n / 2 rounds to the nearest value: a sum of 10 over 4 pixels gives 12 / 4 = 3.
        const std::uint64_t n = boxes[b].total;
        result.palette.push_back({static_cast<std::uint8_t>((sums[0] + n / 2) / n),
                                  static_cast<std::uint8_t>((sums[1] + n / 2) / n),
                                  static_cast<std::uint8_t>((sums[2] + n / 2) / n)});
    }
    result.indices.resize(count);
    for (std::size_t i = 0; i < count; ++i) result.indices[i] = lookup[cell_of(pixels.data() + 3 * i)];
    return result;
}

IndexedPixels choose_palette(ByteView pixels) {
    const std::size_t count = pixels.size() / 3;
    IndexedPixels result;
    result.indices.resize(count);
    ColourIndex index;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = pixels.data() + 3 * i;
        const std::uint32_t colour = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        bool inserted = false;
        const std::uint16_t at =
            index.find_or_insert(colour, static_cast<std::uint16_t>(result.palette.size()), inserted);
        if (inserted) {
            // A new colour arriving with 256 entries present was given index 256, which is why the
            // map stores 16-bit values. The partial result is dropped here before that index could
            // be narrowed to a byte.
            if (result.palette.size() == 256) return median_cut_palette(pixels);
            result.palette.push_back({p[0], p[1], p[2]});
        }
        result.indices[i] = static_cast<std::uint8_t>(at);
    }
    return result;
}

}  // namespace vt
