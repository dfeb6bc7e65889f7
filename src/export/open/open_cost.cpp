#include "export/open/open_cost.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/bytes.hpp"
#include "document/model/element_store.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"
#include "document/wp6/wp6_function.hpp"

namespace vt {

namespace {

constexpr std::size_t kHeaderSize = 16;
// The WP 5.x text record that holds a character for each scalar: the
// code's four bytes, the record's own head ("WPU8", its version, the text's
// length, count and check), the UTF-8 text, the code's four bytes again.
constexpr std::uint8_t kTextRecordCode = 0xFE;
constexpr std::size_t kTextRecordHead = 4 + 20;
constexpr std::size_t kTextRecordFraming = kTextRecordHead + 4;

bool is_text_record(const std::uint8_t* code, std::size_t length) {
    return length >= kTextRecordFraming && code[0] == kTextRecordCode && code[1] == kTextRecordCode &&
           std::memcmp(code + 4, "WPU8", 4) == 0;
}

std::uint64_t saturating_multiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max() : product;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

// The bytes of a document area that decode to plain elements, and the
// ordinary ones among them the scan passes over in blocks: the printable
// characters from `lowest` to 0x7E and the two breaks.
struct PlainBytes {
    std::array<bool, 256> plain{};
    std::uint8_t lowest = 0x20;
    std::uint8_t hard_return = 0x0A;
    std::uint8_t soft_return = 0x0D;
};

// WP 5.x (0) and WP 6.0 (1).
const std::array<PlainBytes, 2>& plain_bytes() {
    static const auto tables = [] {
        std::array<PlainBytes, 2> t{};
        for (std::uint8_t origin = 0; origin < 2; ++origin) {
            for (unsigned byte = 0; byte < 256; ++byte) {
                t[origin].plain[byte] = is_plain_byte(static_cast<std::uint8_t>(byte), origin);
            }
        }
        // Only 0x21..0x7E are plain in WP 6.0: no breaks among them.
        t[1].lowest = 0x21;
        t[1].hard_return = 0x21;
        t[1].soft_return = 0x21;
        return t;
    }();
    return tables;
}

// The first byte from `at` that is no ordinary plain byte.
std::size_t ordinary_run_end(const std::uint8_t* bytes, std::size_t at, std::size_t size, const PlainBytes& plain) {
#if defined(__SSE2__)
    // Signed compares: the bytes 0x80..0xFF are below `lowest` too.
    const __m128i lowest = _mm_set1_epi8(static_cast<char>(plain.lowest));
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i hard = _mm_set1_epi8(static_cast<char>(plain.hard_return));
    const __m128i soft = _mm_set1_epi8(static_cast<char>(plain.soft_return));
    while (size - at >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(block, hard), _mm_cmpeq_epi8(block, soft));
        const __m128i odd = _mm_or_si128(_mm_andnot_si128(breaks, _mm_cmplt_epi8(block, lowest)),
                                         _mm_cmpeq_epi8(block, del));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(odd));
        if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
        at += 16;
    }
#endif
    while (at < size) {
        const std::uint8_t byte = bytes[at];
        const bool ordinary = (byte >= plain.lowest && byte < 0x7F) || byte == plain.hard_return ||
                              byte == plain.soft_return;
        if (!ordinary) return at;
        ++at;
    }
    return at;
}

// The end of the run of plain bytes from `at`.
std::size_t plain_run_end(const std::uint8_t* bytes, std::size_t at, std::size_t size, const PlainBytes& plain) {
    while (at < size) {
        at = ordinary_run_end(bytes, at, size, plain);
        if (at >= size || !plain.plain[bytes[at]]) return at;
        ++at;
    }
    return at;
}

// The characters of UTF-8 text: the bytes that are no continuation byte.
std::uint64_t characters_in(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < size; ++i) count += (bytes[i] & 0xC0) != 0x80;
    return count;
}

// The characters beyond ASCII: their first bytes, 0xC0..0xFF.
std::uint64_t non_ascii_characters(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i continuation_most = _mm_set1_epi8(static_cast<char>(0xBF));
    while (size - at >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        // Signed: 0xC0..0xFF are -64..-1, above 0xBF (-65).
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(block, continuation_most)) &
                                                _mm_movemask_epi8(block));
        count += static_cast<std::uint64_t>(__builtin_popcount(mask));
        at += 16;
    }
#endif
    for (; at < size; ++at) count += bytes[at] >= 0xC0;
    return count;
}

// The length of the WP 5.x code at `at` as the decoder cuts it (the rest of
// the bytes for one cut short), and whether all of it is there; see
// code_cut_at.
struct Cut {
    std::size_t length = 1;
    bool complete = true;
};

Cut wp5_cut(const std::uint8_t* bytes, std::size_t at, std::size_t size) {
    const std::uint8_t lead = bytes[at];
    const std::size_t rest = size - at;
    if (lead < 0xC0 || lead == 0xFF) return {};
    std::size_t length = 4;
    if (const auto fixed = fixed_function_length(lead)) {
        length = *fixed;
    } else if (rest >= 4) {
        const std::size_t declared = std::size_t{bytes[at + 2]} | std::size_t{bytes[at + 3]} << 8;
        if (declared >= 4) length = declared + 4;
    }
    if (length > rest) return {rest, false};
    return {length, true};
}

// The same for a WP 6.0 item (scan_wp6_functions).
Cut wp6_cut(const std::uint8_t* bytes, std::size_t at, std::size_t size) {
    const std::uint8_t lead = bytes[at];
    const std::size_t rest = size - at;
    if (lead <= 0xCF || lead == 0xFF) return {};
    std::size_t length = 4;
    if (lead >= 0xF0) {
        length = wp6_fixed_function_length(lead);
    } else if (rest >= 4) {
        const std::size_t declared = std::size_t{bytes[at + 2]} | std::size_t{bytes[at + 3]} << 8;
        length = std::max<std::size_t>(declared, 4);
    }
    if (length > rest) return {rest, false};
    return {length, true};
}

}  // namespace

std::uint64_t OpenCost::floor(std::uint64_t size) const {
    return saturating_multiply(size, markdown_ ? kHeldBytesPerByte + kMarkdownBytesPerByte : kHeldBytesPerByte);
}

void OpenCost::count_markdown(ByteView read) {
    elements_ += non_ascii_characters(read.data() + next_, read.size() - next_);
    next_ = read.size();
}

void OpenCost::count_codes(ByteView read, bool whole, bool wp6) {
    const PlainBytes& plain = plain_bytes()[wp6 ? 1 : 0];
    const std::uint8_t* bytes = read.data();
    const std::size_t size = read.size();
    std::size_t at = next_;
    while (at < size) {
        // A run cut by the end of the last read goes on where this one
        // starts: counted once.
        const std::size_t run = at;
        const bool goes_on = run == next_ && in_plain_run_;
        in_plain_run_ = false;
        at = plain_run_end(bytes, at, size, plain);
        if (at > run && !goes_on) ++plain_runs_;
        if (at >= size) {
            in_plain_run_ = true;
            break;
        }
        const Cut cut = wp6 ? wp6_cut(bytes, at, size) : wp5_cut(bytes, at, size);
        // A code cut by the end of what was read waits for the rest.
        if (!cut.complete && !whole) break;
        const std::uint8_t lead = bytes[at];
        if (wp6 ? lead < 0xD0 || lead > 0xEF : lead >= 0xC0 && lead <= 0xCF && cut.length <= 4) {
            ++elements_;
        } else if (!wp6 && is_text_record(bytes + at, cut.length)) {
            elements_ += characters_in(bytes + at + kTextRecordHead, cut.length - kTextRecordFraming);
        } else {
            ++long_codes_;
            long_code_bytes_ += cut.length;
        }
        at += cut.length;
    }
    next_ = at;
}

std::uint64_t OpenCost::update(ByteView read, std::uint64_t size) {
    if (markdown_) {
        count_markdown(read);
    } else if (read.size() >= kHeaderSize) {
        // The document area starts at the offset the header gives; a WP 6.0
        // file (major version 2) has items of its own.
        next_ = std::max<std::size_t>(next_, *read_u32le(read, 4));
        count_codes(read, read.size() >= size, read[10] == 2);
    }
    std::uint64_t stored = saturating_multiply(elements_, kElementCost);
    stored = saturating_add(stored, saturating_multiply(plain_runs_, kPlainRunCost));
    stored = saturating_add(stored, saturating_multiply(long_codes_, kLongCodeCost));
    stored = saturating_add(stored, saturating_multiply(long_code_bytes_, kLongCodeByteCost));
    cost_ = std::max(cost_, saturating_add(floor(size), stored));
    return cost_;
}

}  // namespace vt
