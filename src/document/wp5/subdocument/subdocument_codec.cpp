/*
 * Converts between a variable-length function token and a subdocument with its own nested code
 * stream. Reading checks the layout, keeps the leading bytes and decodes what lies between them
 * and the four trailing bytes. Writing goes the other way: the nested elements are encoded first,
 * because the box count and the length word depend on the result, and the leading part is then
 * normalized and patched.
 */
#include "document/wp5/subdocument/subdocument_codec.hpp"

#include <algorithm>

#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace vt {

namespace {

constexpr std::uint8_t kHeaderCode = 0xD5;
constexpr std::uint8_t kNoteCode = 0xD6;
constexpr std::size_t kFootnoteBaseLeading = 19;

// The box functions (0xDA) among the tokens of a code stream, at most 65,535.
std::uint16_t count_boxes(ByteView stream) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < stream.size()) {
        const std::uint8_t b = stream[pos];
        if (b < 0xC0) {  // one-byte tokens; the malformed 0x00 and 0x7F too
            ++pos;
            continue;
        }
        // Functions are skipped whole, so a 0xDA byte inside another function's data is not
        // counted.
        const CodeToken token = code_token_at(stream, pos);
        pos += token.bytes.size();
        if (token.kind.tag == CodeTokenKindTag::VariableLength && token.kind.code == 0xDA) ++count;
    }
    return static_cast<std::uint16_t>(std::min<std::size_t>(count, 0xFFFF));
}

// The leading part as the encoder writes it, and where its box count goes.
struct Leading {
    Bytes bytes;
    std::size_t box_count_at = 0;
};

Leading prepare_leading(const Subdocument& sub) {
    Leading lead{sub.leading_bytes, 0};
    Bytes& b = lead.bytes;
    // Fewer than four bytes cannot hold the code, subcode and length word, so the opening bytes
    // are then set from the kind.
    const bool incomplete = b.size() < 4;
    if (!is_note(sub.kind)) {
        b.resize(kHeaderLeadingLength, 0);
        if (incomplete) {
            b[0] = kHeaderCode;
            b[1] = static_cast<std::uint8_t>(sub.kind);
        }
        // The zeroed range takes in the box count at 18, which encode_subdocument_around fills in
        // later.
        b[11] = sub.occurrence;
        std::fill(b.begin() + 12, b.end(), 0);
        lead.box_count_at = 18;
        return lead;
    }
    // A note built without a complete leading part gets one of its kind.
    if (incomplete) {
        b.resize(4, 0);
        b[0] = kNoteCode;
        b[1] = sub.kind == SubdocumentKind::Footnote ? 0 : 1;
    }
    const bool footnote = b[0] == kNoteCode && b[1] == 0;
    if (footnote) {
        // Byte 7 sets the size: k = 3 gives 19 + 6 = 25 leading bytes, with the box count at 21. A
        // longer leading part is kept at its length.
        const std::size_t k = b.size() > 7 ? b[7] : 0;
        b.resize(std::max(b.size(), kFootnoteBaseLeading + 2 * k), 0);
    } else {
        b.resize(std::max(b.size(), kEndnoteLeadingLength), 0);
    }
    set_u16le(&b[5], sub.note_number);
    // Clearing starts at 8 for a footnote so that k at byte 7 survives; an endnote has its box
    // count there instead.
    std::fill(b.begin() + (footnote ? 8 : 7), b.end(), 0);
    lead.box_count_at = b.size() - 4;
    return lead;
}

}  // namespace

std::optional<Subdocument> parse_subdocument(const CodeToken& token, std::span<const CatalogFont> fonts,
                                             std::uint32_t depth) {
    if (depth >= kMaxSubdocumentDepth || token.kind.tag != CodeTokenKindTag::VariableLength) return std::nullopt;
    const ByteView t(token.bytes);
    const std::size_t len = t.size();
    const std::uint8_t code = token.kind.code;
    const std::uint8_t subcode = token.kind.subcode;
    std::size_t leading = 0;
    SubdocumentKind kind;
    if (code == kHeaderCode && subcode <= 3) {
        if (len < 22) return std::nullopt;
        kind = static_cast<SubdocumentKind>(subcode);
        leading = kHeaderLeadingLength;
        // A header of 22 to 25 bytes is too short for 22 leading and 4 trailing bytes. It is
        // accepted only with occurrence 0, everything before the trailing bytes counting as
        // leading, so its nested stream is empty.
        if (len <= 25) {
            if (t[11] != 0) return std::nullopt;
            leading = len - 4;
        }
    } else if (code == kNoteCode && subcode == 0) {
        if (len < 23) return std::nullopt;
        kind = SubdocumentKind::Footnote;
        leading = kFootnoteBaseLeading + 2 * static_cast<std::size_t>(t[7]);
    } else if (code == kNoteCode && subcode == 1) {
        if (len < 15) return std::nullopt;
        kind = SubdocumentKind::Endnote;
        leading = kEndnoteLeadingLength;
    } else {
        return std::nullopt;
    }
    // This keeps the subtraction below from wrapping: a footnote with k = 10 has 39 leading bytes
    // and so needs at least 43 in all.
    if (len - 4 < leading) return std::nullopt;

    Subdocument sub;
    sub.kind = kind;
    if (code == kHeaderCode) {
        sub.occurrence = t[11];
    } else {
        sub.note_number = get_u16le(&t[5]);
    }
    sub.leading_bytes.assign(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(leading));
    sub.document = decode_code_stream(t.subspan(leading, len - 4 - leading), fonts, depth + 1);
    return sub;
}

std::expected<Bytes, SaveError> encode_subdocument_around(const Subdocument& subdocument, const Bytes& nested) {
    Leading lead = prepare_leading(subdocument);
    set_u16le(&lead.bytes[lead.box_count_at], count_boxes(nested));
    // The four opening bytes left out of the length word balance the four trailing ones counted in
    // it, so the word equals leading plus nested: 11 + 10 gives 21 in a function of 25 bytes.
    const std::size_t length = lead.bytes.size() + nested.size();
    if (length >= 0x10000) return std::unexpected(SaveError::structure_too_long());
    const auto word = static_cast<std::uint16_t>(length);
    Bytes out = std::move(lead.bytes);
    // Code and subcode come from the prepared leading bytes, so the closing part matches the
    // opening one.
    const std::uint8_t code = out[0];
    const std::uint8_t subcode = out[1];
    set_u16le(&out[2], word);
    out.reserve(length + 4);
    out.insert(out.end(), nested.begin(), nested.end());
    put_u16le(out, word);
    out.push_back(subcode);
    out.push_back(code);
    return out;
}

std::expected<Bytes, SaveError> encode_subdocument(const Subdocument& subdocument, SavePolicy policy) {
    auto nested = encode_elements(subdocument.document.elements, policy);
    if (!nested) return std::unexpected(std::move(nested.error()));
    return encode_subdocument_around(subdocument, *nested);
}

}  // namespace vt
