/*
 * Measures the fixed pair of functions that opens a document area, so that a caller can copy or
 * skip exactly those bytes. The checks run from the area's size through both scanned functions to
 * the style packet the first one names, and a mismatch at any step gives 0.
 */
#include "document/wp6/wp6_prologue.hpp"

#include <algorithm>
#include <array>

#include "document/wp6/wp6_function.hpp"
#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

namespace {

constexpr std::size_t kShortestArea = 27;
constexpr std::size_t kStylePacketSize = 40;
constexpr std::array<std::uint8_t, 6> kStylePacketStart = {0x01, 0x00, 0x00, 0x00, 0x04, 0x00};

bool is_prologue_style(const Wp6Resource* style) {
    if (!style || style->packet_type != wp6::kStylePacket || style->data.size() != kStylePacketSize) return false;
    const ByteView data(style->data);
    return std::ranges::equal(data.first(kStylePacketStart.size()), kStylePacketStart) &&
           std::ranges::all_of(data.subspan(10, 16), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::size_t prologue_length(ByteView area, const Wp6Resources& table) {
    if (area.size() < kShortestArea) return 0;
    const auto open = scan_wp6_functions(area);
    if (!open) return 0;
    // Scanning resumes where the first function ends, so the two must be adjacent: sizes 16 and 11
    // give 27.
    const auto close = scan_wp6_functions(area.subspan(open->size()));
    if (!close) return 0;
    if (open->code != wp6::kPrologue || open->subgroup != wp6::kPrologueOpenGroup || open->pids.size() != 1 ||
        open->data.size() != 3 || open->data[2] != 0x21) {
        return 0;
    }
    if (!std::ranges::equal(close->bytes, wp6::kPrologueClose)) return 0;
    if (!is_prologue_style(table.find(open->pids[0]))) return 0;
    return open->size() + close->size();
}

}  // namespace vt
