/*
 * Cuts one item off the front of a byte stream and builds variable-length functions in the same
 * layout. The first byte decides the path: one-byte items and fixed-length functions are handled
 * at once, and the rest go to scan_variable. Each length is checked before the bytes it covers are
 * read, so malformed input ends in a fault. Callers walk a stream by advancing by the size of each
 * returned item.
 */
#include "document/wp6/wp6_function.hpp"

#include <array>

namespace vt {

namespace {

// Indexed by the code minus 0xF0; lengths include both gate bytes, so 0xF2 with length 3 has one
// payload byte.
constexpr std::array<std::uint8_t, 15> kFixedLengths = {4, 5, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 8, 8};

// Code, subgroup, size, flags, data length, closing size and closing code: 1+1+2+1+2+2+1 bytes,
// with no PIDs and no data.
constexpr std::size_t kSmallestVariable = 10;
constexpr std::size_t kLargestFunction = 0xFFFF;
constexpr std::size_t kMostPids = 0xFF;
constexpr std::uint8_t kPidListFlag = 0x80;

std::expected<Wp6Function, Wp6Fault> scan_variable(ByteView input) {
    const std::uint8_t code = input[0];
    if (input.size() < 4) return std::unexpected(Wp6Fault::TruncatedWord);
    const std::size_t size = get_u16le(&input[2]);
    if (input.size() < size) return std::unexpected(Wp6Fault::TruncatedFunction);
    // The minimum is tested first: a size below 3 would make the gate offsets wrap. It also keeps
    // the later reads at offsets 4 and 5 inside the function.
    if (size < kSmallestVariable || input[size - 1] != code || get_u16le(&input[size - 3]) != size) {
        return std::unexpected(Wp6Fault::FunctionGates);
    }
    Wp6Function item;
    item.code = code;
    item.subgroup = input[1];
    item.flags = input[4];
    item.bytes = input.first(size);
    std::size_t at = 5;
    if ((item.flags & kPidListFlag) != 0) {
        // The count is checked against the function before any PID is read.
        const std::size_t count = input[5];
        // PIDs start at offset 6, so a 14-byte function can pass with at most 4. Whether room is
        // left for the data length is tested separately below.
        if (count > (size - 6) / 2) return std::unexpected(Wp6Fault::TruncatedWord);
        item.pids.reserve(count);
        for (std::size_t i = 0; i < count; ++i) item.pids.push_back(get_u16le(&input[6 + 2 * i]));
        at = 6 + 2 * count;
    }
    if (at + 2 > size) return std::unexpected(Wp6Fault::TruncatedWord);
    const std::size_t kept = get_u16le(&input[at]);
    // The last 3 bytes are the closing size and code, which the data may not reach into. Bytes
    // between the data's end and those gates are deletable data; they stay in item.bytes but not
    // in item.data.
    if (at + 2 + kept > size - 3) return std::unexpected(Wp6Fault::NonDeletableAreaExceedsFunction);
    item.data = input.subspan(at + 2, kept);
    return item;
}

}  // namespace

std::size_t wp6_fixed_function_length(std::uint8_t code) {
    // The range test guards the table index; other codes give 0.
    return code >= 0xF0 && code <= 0xFE ? kFixedLengths[code - 0xF0u] : 0;
}

std::expected<Wp6Function, Wp6Fault> scan_wp6_functions(ByteView input) {
    if (input.empty()) return std::unexpected(Wp6Fault::MissingCode);
    const std::uint8_t first = input[0];
    if (first == 0xFF) return std::unexpected(Wp6Fault::FfNotAFunction);
    if (first <= 0xCF) {
        Wp6Function item;
        item.code = first;
        item.bytes = input.first(1);
        item.data = item.bytes;
        return item;
    }
    if (first >= 0xF0) {
        const std::size_t length = wp6_fixed_function_length(first);
        // The length must be known to fit before the closing gate is read. No table entry is below
        // 3, so length - 1 and length - 2 cannot wrap.
        if (input.size() < length) return std::unexpected(Wp6Fault::TruncatedFixedFunction);
        if (input[length - 1] != first) return std::unexpected(Wp6Fault::FixedFunctionGate);
        Wp6Function item;
        item.code = first;
        item.bytes = input.first(length);
        item.data = input.subspan(1, length - 2);
        return item;
    }
    return scan_variable(input);
}

std::expected<Bytes, Wp6Fault> encode_wp6_function(std::uint8_t code, std::uint8_t subgroup,
                                                   std::span<const std::uint16_t> pids, ByteView data) {
    // A PID list adds its count byte and two bytes per PID: 8 data bytes with one PID make 10 + 8
    // + 3 = 21.
    std::size_t size = kSmallestVariable + data.size();
    if (!pids.empty()) size += 1 + 2 * pids.size();
    // Checked apart from the PID count, which would also overflow the size.
    if (data.size() > kLargestFunction || size > kLargestFunction) return std::unexpected(Wp6Fault::FunctionTooLong);
    // The count is stored in a single byte, so a larger list would be cut short in the output.
    if (pids.size() > kMostPids) return std::unexpected(Wp6Fault::TooManyFunctionPids);
    Bytes out;
    out.reserve(size);
    out.push_back(code);
    out.push_back(subgroup);
    put_u16le(out, static_cast<std::uint16_t>(size));
    if (pids.empty()) {
        out.push_back(0x00);
    } else {
        out.push_back(kPidListFlag);
        out.push_back(static_cast<std::uint8_t>(pids.size()));
        append_u16_words(out, pids);
    }
    put_u16le(out, static_cast<std::uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    put_u16le(out, static_cast<std::uint16_t>(size));
    out.push_back(code);
    return out;
}

void append_u16_words(Bytes& out, std::span<const std::uint16_t> words) {
    for (const std::uint16_t word : words) put_u16le(out, word);
}

}  // namespace vt
