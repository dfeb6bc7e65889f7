// Fuzz target: formatting codes and WPU8 records read from arbitrary code
// streams, and the formatting-code builders fed with arbitrary numbers.
// Checks that everything read is bounds-safe, that decoded codes keep their
// exact bytes, and that rebuilt codes read back to the same values.
#include <cstdint>
#include <string>
#include <vector>

#include "../fuzz_check.hpp"
#include "base/bytes.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_decode.hpp"
#include "document/formatting/format_state.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"
#include "document/wp5/unicode/wp_charset.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"

namespace {

using namespace vt;
namespace fk = format_kind;

using vt::fuzz::check;

// Times and Helvetica share 0x42 in the third field, where run_builders puts a name hash, so a
// hash alone cannot tell these two apart.
const std::vector<CatalogFont> kFonts = {{"Courier", 0x1234, 0x21}, {"Times", 0x0002, 0x42}, {"Helvetica", 0, 0x42}};

// Rebuilding a decoded 0xD0 value gives a code that reads back to it ("Custom"
// standing in for a missing paper name).
void check_rebuild(const FormatKind& kind) {
    auto rebuilt = format_function_code(kind);
    if (!rebuilt) {
        // A refusal passes for a paper size, or for a kind outside alternatives 8 to 15 of the
        // variant. The range depends on the order of the alternatives in FormatKind, so adding or
        // moving one means revisiting these numbers.
        const bool may_refuse = std::holds_alternative<fk::PaperSize>(kind);
        check(may_refuse || kind.index() < 8 || kind.index() > 15, "0xD0 value not rebuilt");
        return;
    }
    auto again = decode_format_bytes({}, rebuilt->raw);
    check(again.has_value(), "rebuilt code does not decode");
    FormatKind expected = kind;
    if (auto* paper = std::get_if<fk::PaperSize>(&expected); paper && !paper->name) paper->name = "Custom";
    check(again->kind == expected, "rebuilt code decodes to another value");
}

// An empty optional counts as the builder refusing its arguments and passes. The fonts must
// include the one a font code names, as run_builders arranges.
void check_builder(const std::optional<FormatCode>& code, std::span<const CatalogFont> fonts = {}) {
    if (!code) return;
    auto decoded = decode_format_bytes(fonts, code->raw);
    check(decoded.has_value(), "built code does not decode");
    check(decoded->kind == code->kind, "built code decodes to another value");
}

// The reads below fix which input bytes feed which argument, so reordering them changes what
// existing inputs exercise. Each read has a fallback, which lets even an empty input reach the
// builders.
void run_builders(ByteReader in) {
    FormatState state;
    state.paper_width = in.u16().value_or(10200);
    state.left_margin = in.u16().value_or(1200);
    state.right_margin = in.u16().value_or(1200);
    const std::uint8_t count = in.u8().value_or(2);
    const std::uint16_t rows = in.u16().value_or(1) % 40;
    const std::uint16_t position = in.u16().value_or(0);
    const std::uint8_t flags = in.u8().value_or(0) & 1;
    check_builder(column_definition_code(state, count, flags != 0));
    if (auto table = table_codes(state, count, rows)) {
        // With 3 columns and 2 rows this expects 2 + 2 * 4 = 10 codes. The 1u keeps the sum
        // unsigned and wider than a byte, so 255 columns give 256, not 0.
        check(table->size() == 2 + std::size_t{rows} * (count + 1u), "table code count");
        for (const auto& code : *table) check_builder(code);
    }
    check_builder(tab_align_code(state, flags != 0));
    check_builder(indent_code(state, position, flags));
    const std::uint16_t size = in.u16().value_or(600);
    auto name_length = in.u8().value_or(0);
    std::string name;
    // The length is capped at what is left: a length byte of 200 with 12 bytes remaining gives a
    // 12-byte name.
    if (auto bytes = in.take(std::min<std::size_t>(name_length, in.remaining())))
        name.assign(bytes->begin(), bytes->end());
    if (auto font = font_change_code(name, size)) {
        // The catalogue is made from the hash in the built code, so decoding can get back an
        // arbitrary name that kFonts does not hold.
        const std::vector<CatalogFont> catalogue = {{name, 0, std::get<fk::Font>(font->kind).name_hash}};
        check_builder(font, catalogue);
        check_builder(resized_font_code(font, position), catalogue);
    }
    check_builder(resized_font_code(std::nullopt, size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView input(data, size);

    // The whole input as the bytes of one code.
    (void)decode_format_bytes(kFonts, input);
    (void)read_wpu8_bytes(input);

    // The input as a code stream.
    FormatState state;
    // The state carries over from token to token, so each decoded code is applied on top of what
    // the earlier ones left.
    for (const CodeToken& token : tokenize_codes(input)) {
        if (auto code = decode_format_code(kFonts, token)) {
            check(code->raw == token.bytes, "decoded code lost its bytes");
            apply_format_code(state, *code);
            check_rebuild(code->kind);
        }
        // The result has two layers: an empty optional, or one holding a failed read, skips the
        // write-back check.
        if (auto record = read_wpu8(token); record && record->has_value()) {
            auto written = write_wpu8((*record)->kind, (*record)->payload);
            check(written.has_value() && *written == token.bytes, "WPU8 record not written back the same");
        }
        // The size test makes the indexing valid. The third byte is passed first: C0 05 01 C0
        // looks up (1, 5).
        if (token.kind.tag == CodeTokenKindTag::FixedLength && token.bytes.size() == 4 && token.lead_byte == 0xC0) {
            if (auto scalar = wp_char_to_unicode(token.bytes[2], token.bytes[1])) {
                auto bytes = ru51_char_bytes(*scalar);
                check(bytes.has_value(), "mapped character has no bytes");
            }
        }
    }

    run_builders(ByteReader(input));
    return 0;
}
