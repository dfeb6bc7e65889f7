/*
 * Cuts a stream by looking at the lead byte of each token, which decides between a single byte, a
 * length from the table and a length stored in the function itself. The cutting rules live in
 * code_cut_at alone; code_token_at adds a copy of the bytes, and tokenize_codes repeats that from
 * the end of the previous token.
 */
#include "document/wp5/stream/tokenize_codes.hpp"

#include <array>

namespace vt {

namespace {

// Total lengths of the fixed-length functions 0xC0 to 0xCF.
constexpr std::array<std::uint8_t, 16> kFixedLengths = {4, 9, 11, 3, 3, 5, 6, 7, 4, 5, 6, 6, 8, 10, 10, 12};

}  // namespace

CodeCut code_cut_at(ByteView s, std::size_t pos) {
    const std::uint8_t b = s[pos];
    const std::size_t rest = s.size() - pos;
    if (b >= 0x01 && b <= 0x1F) return {CodeTokenKind::control(b), 1};
    if (b >= 0x20 && b <= 0x7E) return {CodeTokenKind::character(b), 1};
    if (b >= 0x80 && b <= 0xBF) return {CodeTokenKind::single_byte(b), 1};
    if (b >= 0xC0 && b <= 0xCF) {
        const std::size_t n = kFixedLengths[b - 0xC0];
        if (rest < n) {
            return {CodeTokenKind::malformed(
                        CodeStreamError::truncated(static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(rest))),
                    rest};
        }
        // The last byte must repeat the code: 0xC3 has length 3, so C3 05 C3 is a function and C3
        // 05 41 is malformed, still covering three bytes.
        if (s[pos + n - 1] != b) return {CodeTokenKind::malformed(CodeStreamError::closing_gate_mismatch()), n};
        return {CodeTokenKind::fixed_length(b), n};
    }
    if (b >= 0xD0 && b <= 0xFE) {
        // `rest` may exceed 32 bits for huge inputs; the counts saturate then.
        const auto available = static_cast<std::uint32_t>(std::min<std::size_t>(rest, UINT32_MAX));
        if (rest < 4) return {CodeTokenKind::malformed(CodeStreamError::truncated(4, available)), rest};
        const std::uint8_t subcode = s[pos + 1];
        const std::uint16_t length = get_u16le(&s[pos + 2]);
        // The length word counts what follows the first four bytes, including the closing length
        // word, subcode and code, so less than 4 cannot be right. Only the four opening bytes are
        // consumed then.
        if (length < 4) return {CodeTokenKind::malformed(CodeStreamError::invalid_variable_length(length)), 4};
        const std::size_t total = static_cast<std::size_t>(length) + 4;
        if (rest < total) {
            return {CodeTokenKind::malformed(CodeStreamError::truncated(static_cast<std::uint32_t>(total), available)),
                    rest};
        }
        // The closing part mirrors the opening one. With length 4 the total is 8: the length word
        // repeats at 4 and 5, the subcode at 6 and the code at 7.
        if (get_u16le(&s[pos + length]) == length && s[pos + length + 2] == subcode && s[pos + length + 3] == b) {
            return {CodeTokenKind::variable_length(b, subcode), total};
        }
        return {CodeTokenKind::malformed(CodeStreamError::closing_gate_mismatch()), total};
    }
    // 0x00, 0x7F and 0xFF never stand on their own.
    return {CodeTokenKind::malformed(CodeStreamError::forbidden_standalone_byte()), 1};
}

std::optional<std::size_t> fixed_function_length(std::uint8_t code) {
    if (code < 0xC0 || code > 0xCF) return std::nullopt;
    return kFixedLengths[code - 0xC0];
}

CodeToken code_token_at(ByteView stream, std::size_t pos) {
    const CodeCut cut = code_cut_at(stream, pos);
    CodeToken token;
    token.kind = cut.kind;
    token.lead_byte = stream[pos];
    token.bytes.assign(stream.begin() + static_cast<std::ptrdiff_t>(pos),
                       stream.begin() + static_cast<std::ptrdiff_t>(pos + cut.length));
    token.offset = pos;
    return token;
}

std::vector<CodeToken> tokenize_codes(ByteView stream) {
    std::vector<CodeToken> tokens;
    std::size_t pos = 0;
    // Each cut covers at least one byte, malformed ones too, so the loop ends.
    while (pos < stream.size()) {
        tokens.push_back(code_token_at(stream, pos));
        pos += tokens.back().bytes.size();
    }
    return tokens;
}

}  // namespace vt
