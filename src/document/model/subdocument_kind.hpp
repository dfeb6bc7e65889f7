// Which WP function a subdocument (a header, footer or note with its own
// text) comes from.
#pragma once

#include <cstdint>
#include <string_view>

namespace vt {

enum class SubdocumentKind : std::uint8_t {
    HeaderA = 0,   // D5 subcode 0
    HeaderB = 1,   // D5 subcode 1
    FooterA = 2,   // D5 subcode 2
    FooterB = 3,   // D5 subcode 3
    Footnote = 4,  // D6 subcode 0
    Endnote = 5,   // D6 subcode 1
};

constexpr bool is_note(SubdocumentKind kind) {
    return kind == SubdocumentKind::Footnote || kind == SubdocumentKind::Endnote;
}

// The name shown in Reveal Codes.
constexpr std::string_view subdocument_kind_name(SubdocumentKind kind) {
    switch (kind) {
        case SubdocumentKind::HeaderA: return "Header A";
        case SubdocumentKind::HeaderB: return "Header B";
        case SubdocumentKind::FooterA: return "Footer A";
        case SubdocumentKind::FooterB: return "Footer B";
        case SubdocumentKind::Footnote: return "Footnote";
        case SubdocumentKind::Endnote: return "Endnote";
    }
    return "Subdocument";
}

}  // namespace vt
