/*
 * Checks how a WP 5 code stream is cut into tokens: characters, controls, single-byte codes, and
 * fixed-length and variable-length functions closed by a repeat of their code. Bad input does not
 * stop the tokenizer with an error; it becomes malformed tokens, so that the tokens still cover
 * each input byte once and in order. Hand-written streams fix the exact cuts, and expect_tiles
 * checks the covering rule on them and on random streams.
 */
#include <gtest/gtest.h>

#include <random>

#include "document/wp5/stream/tokenize_codes.hpp"

namespace vt {
namespace {

using Tag = CodeTokenKindTag;

// The tokens' bytes laid end to end are the input, and each offset is the
// sum of the lengths before it.
void expect_tiles(ByteView input, const std::vector<CodeToken>& tokens) {
    // Running total of the lengths so far, which must equal the next token's offset. An empty
    // token is refused because it would pass that check without moving forward. The comparison
    // with the input size at the end catches a tail that no token covers.
    std::size_t at = 0;
    for (const auto& t : tokens) {
        ASSERT_EQ(t.offset, at);
        ASSERT_FALSE(t.bytes.empty());
        ASSERT_EQ(t.lead_byte, t.bytes[0]);
        ASSERT_TRUE(std::equal(t.bytes.begin(), t.bytes.end(), input.begin() + static_cast<std::ptrdiff_t>(at)));
        at += t.bytes.size();
    }
    ASSERT_EQ(at, input.size());
}

// The length matters for malformed tokens too, since it decides where the tokenizer picks up the
// stream again.
struct Expected {
    CodeTokenKind kind;
    std::size_t length;
};

struct TokenCase {
    const char* name;
    Bytes input;
    std::vector<Expected> tokens;
};

TEST(CodeTokens, CutsStreamsAsTheByteClassesSay) {
    // A variable-length function is code, subcode, 16-bit length, data, then length, subcode and
    // code again. The length counts the data plus the four closing bytes, so the whole takes
    // length + 4: a length of 6 means 2 data bytes and 10 in all. A closing mismatch uses up the
    // full length, a length below 4 just the four head bytes, and a truncated function all that is
    // left. truncated(12, 5) gives the bytes needed, 8 + 4, then those present.
    const std::vector<TokenCase> cases = {
        {"characters and a control",
         {0x41, 0x0A, 0x42},
         {{CodeTokenKind::character(0x41), 1}, {CodeTokenKind::control(0x0A), 1}, {CodeTokenKind::character(0x42), 1}}},
        {"class edges",
         {0x01, 0x1F, 0x20, 0x7E, 0x80, 0xBF},
         {{CodeTokenKind::control(0x01), 1},
          {CodeTokenKind::control(0x1F), 1},
          {CodeTokenKind::character(0x20), 1},
          {CodeTokenKind::character(0x7E), 1},
          {CodeTokenKind::single_byte(0x80), 1},
          {CodeTokenKind::single_byte(0xBF), 1}}},
        {"fixed-length function", {0xC3, 0x0C, 0xC3}, {{CodeTokenKind::fixed_length(0xC3), 3}}},
        {"fixed-length gate mismatch, then the stream goes on",
         {0xC3, 0x0C, 0xC4, 0x41},
         {{CodeTokenKind::malformed(CodeStreamError::closing_gate_mismatch()), 3},
          {CodeTokenKind::character(0x41), 1}}},
        {"fixed-length truncated",
         {0xC1, 0x01, 0x02, 0x03, 0x04},
         {{CodeTokenKind::malformed(CodeStreamError::truncated(9, 5)), 5}}},
        {"longest fixed-length function",
         {0xCF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xCF},
         {{CodeTokenKind::fixed_length(0xCF), 12}}},
        {"variable length below 4, then the stream goes on",
         {0xD0, 0x01, 0x02, 0x00, 0x41},
         {{CodeTokenKind::malformed(CodeStreamError::invalid_variable_length(2)), 4},
          {CodeTokenKind::character(0x41), 1}}},
        {"variable-length function without data",
         {0xD0, 0x01, 0x04, 0x00, 0x04, 0x00, 0x01, 0xD0},
         {{CodeTokenKind::variable_length(0xD0, 0x01), 8}}},
        {"variable-length function with data",
         {0xFE, 0x07, 0x06, 0x00, 0xAA, 0xBB, 0x06, 0x00, 0x07, 0xFE, 0x20},
         {{CodeTokenKind::variable_length(0xFE, 0x07), 10}, {CodeTokenKind::character(0x20), 1}}},
        {"variable-length head cut short",
         {0xD4, 0x01, 0x04},
         {{CodeTokenKind::malformed(CodeStreamError::truncated(4, 3)), 3}}},
        {"variable-length body cut short",
         {0x41, 0xD4, 0x01, 0x08, 0x00, 0x00},
         {{CodeTokenKind::character(0x41), 1}, {CodeTokenKind::malformed(CodeStreamError::truncated(12, 5)), 5}}},
        {"variable-length closing length differs",
         {0xD0, 0x01, 0x04, 0x00, 0x05, 0x00, 0x01, 0xD0, 0x41},
         {{CodeTokenKind::malformed(CodeStreamError::closing_gate_mismatch()), 8},
          {CodeTokenKind::character(0x41), 1}}},
        {"variable-length closing subcode differs",
         {0xD0, 0x01, 0x04, 0x00, 0x04, 0x00, 0x02, 0xD0},
         {{CodeTokenKind::malformed(CodeStreamError::closing_gate_mismatch()), 8}}},
        {"variable-length closing code differs",
         {0xD0, 0x01, 0x04, 0x00, 0x04, 0x00, 0x01, 0xD1},
         {{CodeTokenKind::malformed(CodeStreamError::closing_gate_mismatch()), 8}}},
        {"forbidden standalone bytes",
         {0x00, 0x7F, 0xFF},
         {{CodeTokenKind::malformed(CodeStreamError::forbidden_standalone_byte()), 1},
          {CodeTokenKind::malformed(CodeStreamError::forbidden_standalone_byte()), 1},
          {CodeTokenKind::malformed(CodeStreamError::forbidden_standalone_byte()), 1}}},
        {"empty stream", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tokens = tokenize_codes(c.input);
        // Must be fatal, as the loop below indexes both lists with the same i.
        ASSERT_EQ(tokens.size(), c.tokens.size());
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            EXPECT_EQ(tokens[i].kind, c.tokens[i].kind) << "token " << i;
            EXPECT_EQ(tokens[i].bytes.size(), c.tokens[i].length) << "token " << i;
        }
        expect_tiles(c.input, tokens);
    }
}

TEST(CodeTokens, FixedLengthsFollowTheTable) {
    // Whole lengths for 0xC0 to 0xCF, both gate bytes included: 0xC3 takes 3 bytes, so it has one
    // byte of data, and 0xCF takes 12.
    const std::size_t lengths[16] = {4, 9, 11, 3, 3, 5, 6, 7, 4, 5, 6, 6, 8, 10, 10, 12};
    for (int code = 0xC0; code <= 0xCF; ++code) {
        const std::size_t n = lengths[code - 0xC0];
        Bytes whole(n, 0x20);
        whole.front() = whole.back() = static_cast<std::uint8_t>(code);
        auto tokens = tokenize_codes(whole);
        ASSERT_EQ(tokens.size(), 1u) << std::hex << code;
        EXPECT_EQ(tokens[0].kind, CodeTokenKind::fixed_length(static_cast<std::uint8_t>(code)));
        // One byte short: truncated, covering the rest.
        Bytes cut(whole.begin(), whole.end() - 1);
        tokens = tokenize_codes(cut);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].kind, CodeTokenKind::malformed(CodeStreamError::truncated(
                                      static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n - 1))));
    }
}

TEST(CodeTokens, ErrorTexts) {
    // The arguments are needed, then present, but the text prints them the other way round:
    // truncated(9, 5) reads 5/9.
    const std::vector<std::pair<CodeStreamError, std::string>> cases = {
        {CodeStreamError::forbidden_standalone_byte(), "forbidden standalone byte"},
        {CodeStreamError::truncated(9, 5), "truncated (5/9 bytes)"},
        {CodeStreamError::truncated(65539, 12), "truncated (12/65539 bytes)"},
        {CodeStreamError::invalid_variable_length(2), "invalid variable length 2"},
        {CodeStreamError::closing_gate_mismatch(), "closing gate mismatch"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.message(), text);
}

TEST(CodeTokens, LongestVariableLengthFunction) {
    // The largest 16-bit length, 65535, makes a function of 65539 bytes, a total that no longer
    // fits in 16 bits. The closing length starts at offset 65535, four bytes before the end,
    // followed by the subcode and the code.
    Bytes f(0xFFFF + 4, 0x41);
    f[0] = 0xD1;
    f[1] = 0x09;
    set_u16le(&f[2], 0xFFFF);
    set_u16le(&f[0xFFFF], 0xFFFF);
    f[0xFFFF + 2] = 0x09;
    f[0xFFFF + 3] = 0xD1;
    auto tokens = tokenize_codes(f);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].kind, CodeTokenKind::variable_length(0xD1, 0x09));
    f.pop_back();
    tokens = tokenize_codes(f);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].kind, CodeTokenKind::malformed(CodeStreamError::truncated(0xFFFF + 4, 0xFFFF + 3)));
}

// Random streams, biased towards function codes and small lengths so that
// whole, broken and cut functions all appear.
TEST(CodeTokens, TokensTileAnyStream) {
    // A fixed seed repeats the same streams on each run, so a failing round number can be
    // reproduced with the same standard library.
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> len(0, 300);
    for (int round = 0; round < 4000; ++round) {
        Bytes input(static_cast<std::size_t>(len(rng)));
        for (auto& b : input) {
            const int r = byte(rng);
            // A quarter of the draws become function codes 0xC0 to 0xFE, an eighth become small
            // values 0 to 11 that can serve as plausible lengths, and the rest are any byte.
            b = static_cast<std::uint8_t>(r < 64 ? 0xC0 + (r % 0x3F) : r < 96 ? r % 12 : byte(rng));
        }
        // Plant some well-formed variable-length functions.
        if (input.size() > 20 && round % 3 == 0) {
            // A planted function takes 12 bytes. The size is at least 21 here, so the modulus is
            // at least 9, and the start is at most size - 13, which keeps the last write at + 11
            // inside the input.
            const std::size_t at = static_cast<std::size_t>(byte(rng)) % (input.size() - 12);
            const std::uint8_t code = static_cast<std::uint8_t>(0xD0 + byte(rng) % 0x2F);
            input[at] = code;
            input[at + 1] = 3;
            // Length 8 means four data bytes, left random at + 4 to + 7, plus the four closing
            // bytes. An earlier function in the stream may swallow the planted one, so no check
            // expects to find it.
            set_u16le(&input[at + 2], 8);
            set_u16le(&input[at + 8], 8);
            input[at + 10] = 3;
            input[at + 11] = code;
        }
        const auto tokens = tokenize_codes(input);
        // A fatal failure inside expect_tiles returns from that helper alone; this wrapper also
        // ends the test and reports the round.
        ASSERT_NO_FATAL_FAILURE(expect_tiles(input, tokens)) << "round " << round;
        // The last token is left out because it alone may be truncated. Writing i + 1 < size
        // instead of i < size - 1 keeps an empty token list from wrapping around.
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
            const auto& k = tokens[i].kind;
            ASSERT_FALSE(k.tag == Tag::Malformed && k.error.kind == CodeStreamErrorKind::Truncated)
                << "a truncated token must end the stream";
        }
    }
}

}  // namespace
}  // namespace vt
