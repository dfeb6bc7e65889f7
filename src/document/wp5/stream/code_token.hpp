// One token of a WP 5.1 code stream: a character, a control, a one-byte
// function, a gated multi-byte function, or a malformed stretch kept as it is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "base/bytes.hpp"
#include "base/error_text.hpp"

namespace vt {

// Why a stretch of the code stream could not be read as a function.
enum class CodeStreamErrorKind {
    ForbiddenStandaloneByte,
    Truncated,
    InvalidVariableLength,
    ClosingGateMismatch,
};

inline constexpr std::array<ErrorText<CodeStreamErrorKind>, 4> kCodeStreamErrorTexts{{
    {CodeStreamErrorKind::ForbiddenStandaloneByte, "forbidden standalone byte"},
    {CodeStreamErrorKind::Truncated, "truncated ({available}/{needed} bytes)"},
    {CodeStreamErrorKind::InvalidVariableLength, "invalid variable length {length}"},
    {CodeStreamErrorKind::ClosingGateMismatch, "closing gate mismatch"},
}};
static_assert(error_texts_in_order(kCodeStreamErrorTexts));

struct CodeStreamError {
    CodeStreamErrorKind kind = CodeStreamErrorKind::ForbiddenStandaloneByte;
    // Truncated: the length the function needs and the bytes left in the stream.
    std::uint32_t needed = 0;
    std::uint32_t available = 0;
    // InvalidVariableLength: the declared length.
    std::uint16_t length = 0;

    static CodeStreamError forbidden_standalone_byte() { return {}; }
    static CodeStreamError truncated(std::uint32_t needed, std::uint32_t available) {
        return {CodeStreamErrorKind::Truncated, needed, available, 0};
    }
    static CodeStreamError invalid_variable_length(std::uint16_t length) {
        return {CodeStreamErrorKind::InvalidVariableLength, 0, 0, length};
    }
    static CodeStreamError closing_gate_mismatch() { return {CodeStreamErrorKind::ClosingGateMismatch, 0, 0, 0}; }

    // "truncated (5/9 bytes)", "closing gate mismatch", ...
    std::string message() const;

    friend bool operator==(const CodeStreamError&, const CodeStreamError&) = default;
};

enum class CodeTokenKindTag {
    Malformed,
    Control,
    Character,
    SingleByte,
    FixedLength,
    VariableLength,
};

// The kind of a token with its payload: the error of a malformed stretch, the
// byte of a control or character, the code of a function and, for a
// variable-length function, its subcode.
struct CodeTokenKind {
    CodeTokenKindTag tag = CodeTokenKindTag::Malformed;
    CodeStreamError error;     // Malformed only
    std::uint8_t code = 0;     // Control, Character, SingleByte, FixedLength, VariableLength
    std::uint8_t subcode = 0;  // VariableLength only

    static CodeTokenKind malformed(CodeStreamError e) { return {CodeTokenKindTag::Malformed, e, 0, 0}; }
    static CodeTokenKind control(std::uint8_t b) { return {CodeTokenKindTag::Control, {}, b, 0}; }
    static CodeTokenKind character(std::uint8_t b) { return {CodeTokenKindTag::Character, {}, b, 0}; }
    static CodeTokenKind single_byte(std::uint8_t b) { return {CodeTokenKindTag::SingleByte, {}, b, 0}; }
    static CodeTokenKind fixed_length(std::uint8_t b) { return {CodeTokenKindTag::FixedLength, {}, b, 0}; }
    static CodeTokenKind variable_length(std::uint8_t b, std::uint8_t sub) {
        return {CodeTokenKindTag::VariableLength, {}, b, sub};
    }

    friend bool operator==(const CodeTokenKind&, const CodeTokenKind&) = default;
};

struct CodeToken {
    CodeTokenKind kind;
    std::uint8_t lead_byte = 0;
    Bytes bytes;             // a copy of the bytes the token covers
    std::size_t offset = 0;  // position of the first byte in the stream

    bool is_malformed() const { return kind.tag == CodeTokenKindTag::Malformed; }

    friend bool operator==(const CodeToken&, const CodeToken&) = default;
};

}  // namespace vt
