/*
 * Builds, reads and rewrites equation boxes as raw bytes. Both the box and the function nested in
 * it are framed alike: code, subcode and length word in front, the same three mirrored at the end,
 * with a length word that counts four bytes less than the whole. Reading checks the box frame
 * first, then searches its body for the nested function and checks that frame on its own.
 * Rewriting goes through both the builder and the reader, then splices the new nested function
 * into the old bytes and renews the box's two length words.
 */
#include "document/equation_box/equation_box.hpp"

#include "base/utf8.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace vt {
namespace {

constexpr std::uint8_t kBoxCode = 0xDA;
constexpr std::uint8_t kEquationBoxSubcode = 4;
constexpr std::uint8_t kEquationCode = 0xDF;
constexpr std::size_t kContentTypeOffset = 52;
constexpr std::uint8_t kContentEquation = 8;

// Length of the variable-length function at the start of `bytes` when it is
// well formed, else 0.
std::size_t variable_function_length(ByteView bytes) {
    if (bytes.empty()) return 0;
    const CodeCut cut = code_cut_at(bytes, 0);
    return cut.kind.tag == CodeTokenKindTag::VariableLength ? cut.length : 0;
}

bool starts_equation_function(ByteView bytes, std::size_t at) {
    return at + 1 < bytes.size() && bytes[at] == kEquationCode && bytes[at + 1] == 0x00;
}

}  // namespace

// The size check comes before the lengths are narrowed to 16 bits: at 65,398 source bytes the box
// length is 65,398 + 16 + 121 = 65,535, the highest value the word can hold. An empty source is
// accepted.
std::expected<Bytes, EquationBoxError> build_equation_function(std::string_view source, std::uint16_t box_number) {
    if (source.starts_with("LATEXHEX ")) return std::unexpected(EquationBoxErrorKind::ExtendedSource);
    for (char c : source) {
        if (static_cast<unsigned char>(c) >= 0x80) return std::unexpected(EquationBoxErrorKind::NonAsciiSource);
    }
    if (source.size() > kEquationSourceMaxLength) return std::unexpected(EquationBoxErrorKind::SourceTooLong);

    const std::size_t s = source.size();
    // A source of 3 bytes gives function_length 15, f 19 and box_length 140, in a box of 144
    // bytes.
    const auto function_length = static_cast<std::uint16_t>(s + 12);
    const std::size_t f = s + kEquationFunctionMinLength;
    const auto box_length = static_cast<std::uint16_t>(f + kEquationBoxHeaderLength);

    Bytes box(f + kEquationBoxMinLength, 0);
    std::uint8_t* p = box.data();
    p[0] = kBoxCode;
    p[1] = kEquationBoxSubcode;
    set_u16le(p + 2, box_length);
    set_u16le(p + 4, box_number);
    p[6] = 2;
    p[kContentTypeOffset] = kContentEquation;

    std::uint8_t* n = p + kEquationBoxHeaderLength;
    n[0] = kEquationCode;
    n[1] = 0x00;
    set_u16le(n + 2, function_length);
    set_u16le(n + 6, 1200);
    set_u16le(n + 10, static_cast<std::uint16_t>(s));
    for (std::size_t i = 0; i < s; ++i) n[12 + i] = static_cast<std::uint8_t>(source[i]);
    // The closing length word sits at the offset that it names, 12 + s; parse_equation_function
    // relies on this to find it.
    set_u16le(n + 12 + s, function_length);
    n[14 + s] = 0x00;
    n[15 + s] = kEquationCode;

    set_u16le(p + kEquationBoxHeaderLength + f, box_length);
    p[kEquationBoxHeaderLength + f + 2] = kEquationBoxSubcode;
    p[kEquationBoxHeaderLength + f + 3] = kBoxCode;
    return box;
}

std::expected<std::string, EquationBoxError> parse_equation_function(ByteView bytes) {
    const auto invalid = std::unexpected(EquationBoxErrorKind::InvalidNestedFunction);
    const std::size_t n = bytes.size();
    if (n < kEquationFunctionMinLength || bytes[0] != kEquationCode || bytes[1] != 0x00) return invalid;
    const std::size_t length = get_u16le(bytes.data() + 2);
    const std::size_t source_length = get_u16le(bytes.data() + 10);
    // These bounds must hold before the reads below: the closing four bytes lie inside the view,
    // and the source ends no later than the closing length word. Bytes between the source and that
    // word are tolerated, as are bytes after the function.
    if (length < 12 || length + 4 > n || source_length + 12 > length) return invalid;
    if (get_u16le(bytes.data() + length) != length || bytes[length + 2] != 0x00 || bytes[length + 3] != kEquationCode) {
        return invalid;
    }
    ByteView text = bytes.subspan(12, source_length);
    // Reading takes any valid UTF-8, which is wider than the ASCII that build_equation_function
    // writes.
    if (!is_valid_utf8(text)) return invalid;
    return std::string(text.begin(), text.end());
}

bool is_equation_box(ByteView bytes) {
    // The size test must come first, since it keeps the reads at offsets 0, 1 and 52 in range.
    return bytes.size() >= kEquationBoxMinLength && bytes[0] == kBoxCode && bytes[1] == kEquationBoxSubcode &&
           variable_function_length(bytes) == bytes.size() && bytes[kContentTypeOffset] == kContentEquation;
}

std::expected<std::string, EquationBoxError> equation_box_source(ByteView box) {
    if (!is_equation_box(box)) return std::unexpected(EquationBoxErrorKind::NotEquationBox);
    // The scan ends at the last position that still leaves 16 bytes.
    for (std::size_t p = kEquationBoxHeaderLength; p + kEquationFunctionMinLength <= box.size(); ++p) {
        // The box's own closing four bytes are left out of the view, so the nested function cannot
        // claim them as its end.
        if (starts_equation_function(box, p)) return parse_equation_function(box.subspan(p, box.size() - p - 4));
    }
    return std::unexpected(EquationBoxErrorKind::MissingNestedFunction);
}

std::expected<std::string, EquationBoxError> equation_source_of_box(const CodeToken& token) {
    if (token.kind.tag != CodeTokenKindTag::VariableLength)
        return std::unexpected(EquationBoxErrorKind::NotEquationBox);
    return equation_box_source(token.bytes);
}

std::expected<Bytes, EquationBoxError> rewrite_equation_box(std::string_view source, ByteView old_box) {
    // Box number 1 never reaches the result, because only the nested function is taken from this
    // box. Building first also means that a bad source is reported ahead of a bad old box.
    auto built = build_equation_function(source, 1);
    if (!built) return std::unexpected(built.error());

    // The old bytes must be exactly one function; a box that is one code
    // followed by more bytes is refused rather than cut or carried along.
    if (variable_function_length(old_box) != old_box.size()) {
        return std::unexpected(EquationBoxErrorKind::NotEquationBox);
    }
    if (auto check = equation_box_source(old_box); !check) return std::unexpected(check.error());

    const std::size_t len = old_box.size();
    if (len - 16 < 122) return std::unexpected(EquationBoxErrorKind::MissingNestedFunction);
    std::size_t at = 0;
    std::size_t old_length = 0;
    bool found = false;
    // The check above gave only the text, so the scan runs again for the offset and length. It
    // stops at the same function, as that check accepted the first DF 00 pair.
    for (std::size_t p = kEquationBoxHeaderLength; p < len - 16; ++p) {
        if (!starts_equation_function(old_box, p)) continue;
        if (parse_equation_function(old_box.subspan(p, len - p - 4))) {
            at = p;
            old_length = get_u16le(old_box.data() + p + 2);
            found = true;
            break;
        }
    }
    if (!found) return std::unexpected(EquationBoxErrorKind::MissingNestedFunction);

    // Cuts out the nested function alone: for a 3-byte source, 144 - 125 = 19 bytes from offset
    // 121.
    ByteView nested = ByteView(*built).subspan(kEquationBoxHeaderLength, built->size() - kEquationBoxMinLength);
    Bytes out;
    out.reserve(len + nested.size());
    out.insert(out.end(), old_box.begin(), old_box.begin() + static_cast<std::ptrdiff_t>(at));
    const std::size_t nested_at = out.size();
    out.insert(out.end(), nested.begin(), nested.end());
    // The two words after the length word keep the old function's values.
    for (std::size_t i = 4; i < 8; ++i) out[nested_at + i] = old_box[at + i];
    // The old length word leaves out four bytes, so adding them gives the first byte past the old
    // function. When that is already the box's closing part, nothing lies between and nothing is
    // copied.
    const std::size_t after = at + old_length + 4;
    if (after < len - 4) {
        out.insert(out.end(), old_box.begin() + static_cast<std::ptrdiff_t>(after),
                   old_box.begin() + static_cast<std::ptrdiff_t>(len - 4));
    }
    const std::size_t box_length = out.size();  // the result less its first four bytes
    // The limit on the source does not cover this case: bytes kept from the old box can still push
    // the length past 16 bits.
    if (box_length >= 65'536) return std::unexpected(EquationBoxErrorKind::SourceTooLong);
    // The front copy still holds the old length and is overwritten, while the closing copy is
    // appended; the two must agree.
    set_u16le(out.data() + 2, static_cast<std::uint16_t>(box_length));
    put_u16le(out, static_cast<std::uint16_t>(box_length));
    out.push_back(kEquationBoxSubcode);
    out.push_back(kBoxCode);
    return out;
}

}  // namespace vt
