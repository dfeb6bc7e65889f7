/*
 * Builds the lines of the `inspect` report from a loaded document, without printing anything. The
 * header numbers come straight from the file; the code counts come from its raw document area, and
 * only for WP 5 files; element counts and the initial page state come from the decoded document.
 * Warnings are added last. The one failure is a WP 5 document area that cannot be had, and it is
 * found before the first line is built.
 */
#include "cli/inspect_report.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <string_view>
#include <variant>

#include "base/bytes.hpp"
#include "base/text_display.hpp"
#include "document/model/format_state_at.hpp"
#include "document/wp5/file/header_diagnostics.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace vt {

namespace {

bool is_format(const Element& element) { return std::holds_alternative<element_kind::Format>(element.kind); }

bool is_paper_size(const FormatCode& code) { return std::holds_alternative<format_kind::PaperSize>(code.kind); }

// Lengths are held in 1/1200 inch: 10200 gives 8.5.
double inches(std::uint16_t wp_units) { return static_cast<double>(wp_units) / 1200.0; }

// A WP 6.x file keeps the offset of its index header in header bytes 14
// and 15; the header's second word counts the index entries, the first of
// which is the index itself. Both numbers come from the file, so the word is
// read only where it lies inside it.
struct Wp6PacketCount {
    std::size_t count = 0;
    // Tells a count of zero that was read from the file apart from one that could not be read.
    bool in_file = false;
};

Wp6PacketCount wp6_prefix_packets(const WpFile& file) {
    // The index header's second word starts two bytes after its offset.
    const std::size_t at = static_cast<std::size_t>(wp6_index_offset(file)) + 2;
    const auto word = read_u16le(ByteView(file.bytes), at);
    if (!word) return {};
    // The index's own entry is taken off, so a word of 5 gives 4 packets. Zero is kept as zero,
    // since subtracting from it would wrap round to a huge count.
    return {*word == 0 ? 0u : static_cast<std::size_t>(*word) - 1, true};
}

}  // namespace

std::size_t count_malformed_codes(std::span<const CodeToken> tokens) {
    return static_cast<std::size_t>(
        std::count_if(tokens.begin(), tokens.end(), [](const CodeToken& token) { return token.is_malformed(); }));
}

// Walks the stream once and keeps only the two totals, so no list of tokens is held in memory. The
// loop ends only because each token covers at least one byte.
CodeCounts count_codes(ByteView stream) {
    CodeCounts counts;
    std::size_t pos = 0;
    while (pos < stream.size()) {
        ++counts.tokens;
        // Controls, characters and one-byte functions are one token each
        // (0x7F never stands on its own).
        const std::uint8_t b = stream[pos];
        // This shortcut spares the tokenizer for the commonest bytes: 41 42 0D counts as three
        // tokens without a call. Bytes 0x00, 0x7F and 0xC0 upwards go to code_token_at, which
        // finds the token's length and whether it is malformed.
        if (b >= 0x01 && b <= 0xBF && b != 0x7F) {
            ++pos;
            continue;
        }
        const CodeToken token = code_token_at(stream, pos);
        if (token.is_malformed()) ++counts.malformed;
        pos += token.bytes.size();
    }
    return counts;
}

// Gives the index of the first element that is not a format code, which is also the number of
// format codes before it: 0 for an empty document, and the element count when there is nothing but
// codes.
std::size_t initial_format_index(const Document& document) {
    const auto& elements = document.elements;
    return static_cast<std::size_t>(std::find_if_not(elements.begin(), elements.end(), is_format) - elements.begin());
}

std::expected<std::vector<std::string>, std::string> inspect_report(const std::string& path,
                                                                    const LoadedDocument& loaded) {
    const WpFile& file = loaded.file;
    const Document& document = loaded.document;
    // Major version 0 marks the WP 5 layout; any other value takes the WP 6 path below.
    const bool wp5 = file.major_version == 0;

    // The document area's tokens; counted as they are cut, since a long
    // document has millions of them.
    CodeCounts codes;
    if (wp5) {
        auto area = document_area_view(file);
        if (!area) return std::unexpected(area.error().message());
        codes = count_codes(*area);
    }

    // Top-level elements only: notes and headers are not entered. Codes and
    // equations are stored elements, but for the tabs of built text.
    std::size_t format_count = 0;
    std::size_t equation_count = 0;
    document.elements.for_each_piece_with_origin(
        0, [&](std::size_t, ByteView plain, std::uint8_t origin, const Element* element) {
            // A null element means a piece of plain text. Tabs in built text have no element of
            // their own, so they are counted from the bytes: a built piece "a\tb\tc" adds 2 to the
            // formatting codes. Tabs in text of another origin are not counted.
            if (element == nullptr) {
                if (origin == kBuiltTextOrigin) format_count += static_cast<std::size_t>(std::ranges::count(plain, '\t'));
                return true;
            }
            if (is_format(*element)) ++format_count;
            if (std::holds_alternative<element_kind::Equation>(element->kind)) ++equation_count;
            return true;
        });
    // The initial state is taken behind the opening run of format codes, so it includes them but
    // nothing set after the first text or equation.
    const std::size_t leading = initial_format_index(document);
    const FormatState state = format_state_at(document, leading);
    // Decides only the word shown behind the page size: "document" if a paper size stands among
    // the initial codes or the leading elements, otherwise "Letter fallback".
    bool paper_from_document = std::any_of(document.initial_codes.begin(), document.initial_codes.end(), is_paper_size);
    for (std::size_t i = 0; i < leading && !paper_from_document; ++i) {
        // std::get cannot throw here, since each element before `leading` is a Format.
        paper_from_document = is_paper_size(*std::get<element_kind::Format>(document.elements[i].kind).code);
    }

    const std::uint64_t length = file.bytes.size();
    std::vector<std::string> lines;
    lines.push_back(fmt::format("path: {}", path));
    lines.push_back(fmt::format("length: {}", length));
    lines.push_back(fmt::format("document offset: {}", file.document_offset));
    lines.push_back(fmt::format("reserved word: {}", file.reserved_word));
    lines.push_back(fmt::format("product type: {}", file.product_type));
    lines.push_back(fmt::format("file type: {}", file.file_type));
    lines.push_back(fmt::format("version bytes: {}.{}", file.major_version, file.minor_version));
    lines.push_back(fmt::format("encryption: {}", file.encryption_key));
    lines.push_back(fmt::format("recognized document type: {}", file.product_type == 1 && file.file_type == 10));
    // Kept aside so that this warning comes out at the end with the others, not among the report's
    // values.
    std::vector<std::string> extra_warnings;
    std::size_t packets = 0;
    if (wp5) {
        lines.push_back(fmt::format("document codes: {}", codes.tokens));
        lines.push_back(fmt::format("malformed codes: {}", codes.malformed));
        packets = file.index.entries.size();
    } else {
        lines.push_back("document parser: WP 6.0 (validated framing; unsupported codes retained)");
        const Wp6PacketCount wp6 = wp6_prefix_packets(file);
        packets = wp6.count;
        if (!wp6.in_file) {
            extra_warnings.push_back(fmt::format("index header at {} lies beyond the end of the file ({} bytes)",
                                                 wp6_index_offset(file), length));
        }
    }
    lines.push_back(fmt::format("editable elements: {}", document.elements.size()));
    lines.push_back(fmt::format("prefix packets: {}", packets));
    lines.push_back(fmt::format("formatting codes: {}", format_count));
    lines.push_back(fmt::format("equations: {}", equation_count));
    // Names below come from the file: shown display-safe, so that control
    // bytes cannot reach the terminal as escape sequences.
    lines.push_back(fmt::format("initial page: {} {:.3f}\u00d7{:.3f} in ({})",
                                state.paper_name ? display_safe(*state.paper_name) : std::string("Custom"),
                                inches(state.paper_width), inches(state.paper_height),
                                paper_from_document ? "document" : "Letter fallback"));
    lines.push_back(fmt::format("initial margins: L {:.3f} R {:.3f} T {:.3f} B {:.3f} in", inches(state.left_margin),
                                inches(state.right_margin), inches(state.top_margin), inches(state.bottom_margin)));
    lines.push_back(fmt::format("initial justification: {}", justification_name(state.justification)));
    lines.push_back(fmt::format("initial tab stops: {}", state.tabs.size()));
    if (state.font) {
        // Font sizes are held in fiftieths of a point: 600 prints as 12.00 pt.
        lines.push_back(fmt::format("initial font: {} {:.2f} pt",
                                    state.font->name ? display_safe(*state.font->name) : std::string("Unknown"),
                                    static_cast<double>(state.font->size) / 50.0));
    }

    for (const std::string& warning : header_diagnostics(file, length)) {
        lines.push_back(fmt::format("\twarning: {}", warning));
    }
    // Index warnings pass through display_safe like the names above.
    for (const std::string& warning : file.index.warnings) {
        lines.push_back(fmt::format("\twarning: {}", display_safe(warning)));
    }
    for (const std::string& warning : extra_warnings) lines.push_back(fmt::format("\twarning: {}", warning));
    return lines;
}

}  // namespace vt
