#include "export/open/open_cost.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "base/bytes.hpp"
#include "document/model/element_store.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace vt {

namespace {

constexpr std::size_t kHeaderSize = 16;
// The WP 5.x text record (WPU8) that holds a character for each scalar.
constexpr std::uint8_t kTextRecordCode = 0xFE;

std::uint64_t saturating_multiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max() : product;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

// Which bytes decode to plain elements, for a WP 5.x (0) and a WP 6.0 (1)
// document area and for built text (kBuiltTextOrigin).
const std::array<std::array<bool, 256>, 3>& plain_bytes() {
    static_assert(kBuiltTextOrigin == 2);
    static const auto table = [] {
        std::array<std::array<bool, 256>, 3> plain{};
        for (std::uint8_t origin = 0; origin < 3; ++origin) {
            for (unsigned byte = 0; byte < 256; ++byte) {
                plain[origin][byte] = is_plain_byte(static_cast<std::uint8_t>(byte), origin);
            }
        }
        return plain;
    }();
    return table;
}

// The end of the run of printable ASCII bytes (0x20..0x7E, plain in every
// kind of text) from `at`, eight bytes at a time.
std::size_t printable_run_end(const std::uint8_t* bytes, std::size_t at, std::size_t size) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    while (size - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        if (((word - 0x20 * kOnes) | (word + kOnes) | word) & kHigh) break;
        at += 8;
    }
    return at;
}

// The end of the run of plain bytes from `at`.
std::size_t plain_run_end(const std::uint8_t* bytes, std::size_t at, std::size_t size,
                          const std::array<bool, 256>& plain) {
    while (at < size) {
        at = printable_run_end(bytes, at, size);
        if (at >= size || !plain[bytes[at]]) return at;
        ++at;
    }
    return at;
}

// How many bytes the code at `at` needs before it can be cut: its whole
// length where the bytes so far tell it, else what it takes to tell.
std::size_t bytes_to_cut(ByteView read, std::size_t at) {
    const std::uint8_t lead = read[at];
    if (const auto fixed = fixed_function_length(lead)) return *fixed;
    if (lead < 0xD0 || lead == 0xFF) return 1;
    if (read.size() - at < 4) return 4;
    return std::max<std::size_t>(4, std::size_t{get_u16le(&read[at + 2])} + 4);
}

// Whether the code decodes to an element that holds nothing beside its
// bytes: a fixed-length function of at most four bytes (a character of the
// WP sets, an attribute) or a hard space or hyphen. Every other code keeps
// its bytes and label apart, however short.
bool is_short_code(std::uint8_t lead, std::size_t length) {
    if (lead >= 0xC0 && lead <= 0xCF) return length <= 4;
    return lead == 0xA0 || (lead >= 0xA9 && lead <= 0xAE);
}

}  // namespace

std::uint64_t OpenCost::floor(std::uint64_t size) const {
    return saturating_multiply(size, markdown_ ? kHeldBytesPerByte + kMarkdownBytesPerByte : kHeldBytesPerByte);
}

void OpenCost::count_markdown(ByteView read) {
    // Each character that is no plain byte of built text counts once, at
    // its first byte (UTF-8 continuation bytes are not counted).
    const auto& plain = plain_bytes()[kBuiltTextOrigin];
    const std::uint8_t* bytes = read.data();
    std::size_t at = next_;
    while (at < read.size()) {
        at = plain_run_end(bytes, at, read.size(), plain);
        if (at >= read.size()) break;
        if ((bytes[at] & 0xC0) != 0x80) ++short_codes_;
        ++at;
    }
    next_ = at;
}

void OpenCost::count_wp5(ByteView read, bool whole) {
    const auto& plain = plain_bytes()[0];
    const std::uint8_t* bytes = read.data();
    std::size_t at = next_;
    while (at < read.size()) {
        at = plain_run_end(bytes, at, read.size(), plain);
        if (at >= read.size()) break;
        // A code cut by the end of what was read waits for the rest.
        if (!whole && bytes_to_cut(read, at) > read.size() - at) break;
        const std::size_t length = code_cut_at(read, at).length;
        if (is_short_code(bytes[at], length)) {
            ++short_codes_;
        } else {
            ++long_codes_;
            long_code_bytes_ += length;
            // A text record: a character for each scalar it holds.
            if (bytes[at] == kTextRecordCode) {
                for (std::size_t i = at + 4; i + 4 < at + length; ++i) short_codes_ += (bytes[i] & 0xC0) != 0x80;
            }
        }
        at += length;
    }
    next_ = at;
}

void OpenCost::count_wp6(ByteView read) {
    const auto& plain = plain_bytes()[1];
    const std::uint8_t* bytes = read.data();
    std::size_t at = next_;
    while (at < read.size()) {
        at = plain_run_end(bytes, at, read.size(), plain);
        if (at >= read.size()) break;
        ++short_codes_;
        ++at;
    }
    next_ = at;
}

std::uint64_t OpenCost::update(ByteView read, std::uint64_t size) {
    if (markdown_) {
        count_markdown(read);
        cost_ = saturating_add(floor(size), saturating_multiply(short_codes_, kMarkdownCharacterCost));
        return cost_;
    }
    // The document area starts at the offset the header gives; a WP 6.0
    // file (major version 2) has its own plain bytes and codes.
    if (read.size() >= kHeaderSize) {
        const std::size_t area = *read_u32le(read, 4);
        next_ = std::max(next_, area);
        if (read[10] == 2) {
            count_wp6(read);
        } else {
            count_wp5(read, read.size() >= size);
        }
    }
    std::uint64_t stored = saturating_multiply(
        short_codes_, read.size() >= kHeaderSize && read[10] == 2 ? kStoredElementCost : kShortCodeCost);
    stored = saturating_add(stored, saturating_multiply(long_codes_, kLongCodeCost));
    stored = saturating_add(stored, saturating_multiply(long_code_bytes_, kLongCodeByteCost));
    cost_ = std::max(cost_, saturating_add(floor(size), stored));
    return cost_;
}

}  // namespace vt
