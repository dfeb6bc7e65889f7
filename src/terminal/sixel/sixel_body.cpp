/*
 * Turns palette entries into sixel text, one band of six rows at a time. A first pass over the
 * band collects, for each colour met, its columns and their six-bit values; a second writes the
 * colours in order through a RunWriter, which shortens repeats. The colour rows outlive the band
 * so their storage is reused, and the active flags tell which ones still hold an earlier band's
 * data.
 */
#include "terminal/sixel/sixel_body.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

namespace vt {

namespace {

constexpr std::uint32_t kBandRows = 6;
constexpr char kEmptyColumn = '?';  // value 0: the character of code 63
constexpr std::uint32_t kShortestRun = 4;

// The characters of one colour row with equal neighbours gathered into runs.
class RunWriter {
  public:
    explicit RunWriter(std::string& out) : out_(out) {}
    // The last run is still pending here, so the writer must go before anything else is appended
    // to the text.
    ~RunWriter() { flush(); }
    RunWriter(const RunWriter&) = delete;
    RunWriter& operator=(const RunWriter&) = delete;

    void put(char c, std::uint32_t count) {
        // Adjacent columns leave a gap of 0; without this return it would end a run of equal
        // values.
        if (count == 0) return;
        if (c == current_) {
            count_ += count;
            return;
        }
        flush();
        current_ = c;
        count_ = count;
    }

  private:
    void flush() {
        if (count_ >= kShortestRun) {
            fmt::format_to(std::back_inserter(out_), "!{}{}", count_, current_);
        } else {
            out_.append(count_, current_);
        }
        count_ = 0;
    }

    std::string& out_;
    char current_ = 0;
    std::uint32_t count_ = 0;
};

// One colour within a band: the columns where it occurs, in increasing
// order, and each one's six-bit value. Only the columns a colour touches are
// kept, so a band costs its pixels and not palette size times width.
struct ColourRow {
    std::vector<std::uint32_t> columns;
    std::vector<std::uint8_t> values;
};

void append_colour_row(std::string& out, const ColourRow& row) {
    RunWriter writer(out);
    std::uint32_t next = 0;
    for (std::size_t j = 0; j < row.columns.size(); ++j) {
        writer.put(kEmptyColumn, row.columns[j] - next);
        writer.put(static_cast<char>(kEmptyColumn + row.values[j]), 1);
        next = row.columns[j] + 1;
    }
}

}  // namespace

void append_sixel_bands(std::string& out, ByteView entries, std::uint32_t width, std::uint32_t height) {
    std::array<ColourRow, 256> rows;
    std::array<bool, 256> active{};
    std::vector<std::uint8_t> used;
    used.reserve(256);
    for (std::uint32_t top = 0; top < height; top += kBandRows) {
        if (top > 0) out.push_back('-');
        // The last band may be short: height 8 gives a second band of 2 rows, and the other line
        // pointers stay null and unread.
        const std::uint32_t band = std::min(kBandRows, height - top);
        std::array<const std::uint8_t*, kBandRows> lines{};
        for (std::uint32_t r = 0; r < band; ++r) lines[r] = entries.data() + std::size_t{top + r} * width;
        used.clear();
        for (std::uint32_t x = 0; x < width; ++x) {
            for (std::uint32_t r = 0; r < band; ++r) {
                const std::uint8_t colour = lines[r][x];
                ColourRow& row = rows[colour];
                if (!active[colour]) {
                    active[colour] = true;
                    used.push_back(colour);
                    row.columns.clear();
                    row.values.clear();
                }
                // x only grows, so a look at the last column tells whether an upper row has
                // already opened this one.
                if (row.columns.empty() || row.columns.back() != x) {
                    row.columns.push_back(x);
                    row.values.push_back(0);
                }
                // The top row is the lowest bit: rows 0 and 2 give 1 + 4 = 5, written as "D".
                row.values.back() = static_cast<std::uint8_t>(row.values.back() | (1u << r));
            }
        }
        std::sort(used.begin(), used.end());
        for (std::size_t i = 0; i < used.size(); ++i) {
            // "$" goes back to the left edge of the same band, so the next colour is drawn over
            // the gaps of this one.
            if (i > 0) out.push_back('$');
            fmt::format_to(std::back_inserter(out), "#{}", used[i]);
            append_colour_row(out, rows[used[i]]);
            // Clearing just the used flags makes the next band start its rows afresh without a
            // pass over 256 entries.
            active[used[i]] = false;
        }
    }
}

}  // namespace vt
