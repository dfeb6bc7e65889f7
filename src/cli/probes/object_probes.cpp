// The probes of objects: P005 (equations) and P007 (headers, footers and
// notes).
#include <array>
#include <cstdint>

#include "cli/probes/probe_builders.hpp"

namespace vt::probes {

Document native_equation_probe() {
    Document document;
    for (std::string_view source : {"x={-b plusminus SQRT {b^2-4ac}} OVER {2a}", "INT FROM 0 TO infinity e^{-x} dx",
                                    "BINOM n k", "MATRIX {a & b # c & d}"}) {
        // The size is read anew on each pass, so every equation lands after the hard return of the
        // one before.
        insert_equation_element(document, document.elements.size(), source);
        append_element(document, break_kind(BreakKind::HardReturn));
    }
    return document;
}

namespace {

// What sets one note apart from another; note_probe gives the remaining fields the same values for
// all four.
struct NoteProbe {
    SubdocumentKind kind;
    std::array<std::uint8_t, 2> function;  // the function's code and subcode
    // Must be at least 2, since both function bytes are written into this stretch. A length of 22
    // means the two bytes and 20 zeros.
    std::size_t leading_length;            // the function's bytes before its text, zero after the first two
    std::string_view text;
};

constexpr std::array<NoteProbe, 4> kNoteProbes{{
    {SubdocumentKind::HeaderA, {0xD5, 0x00}, 22, "Header A"},
    {SubdocumentKind::FooterA, {0xD5, 0x02}, 22, "Footer A"},
    {SubdocumentKind::Footnote, {0xD6, 0x00}, 19, "Footnote"},
    {SubdocumentKind::Endnote, {0xD6, 0x01}, 11, "Endnote"},
}};

}  // namespace

// Builds each note as a document of its own with its text inside, then moves it into the outer
// document at the end, so the notes come in table order ahead of the closing line.
Document note_probe() {
    Document document;
    for (const NoteProbe& note : kNoteProbes) {
        Subdocument subdocument;
        insert_text(subdocument.document, 0, note.text);
        // Sizes the vector before the two indexed writes below, which would otherwise land outside
        // it.
        subdocument.leading_bytes.assign(note.leading_length, 0);
        subdocument.leading_bytes[0] = note.function[0];
        subdocument.leading_bytes[1] = note.function[1];
        subdocument.note_number = 1;
        subdocument.kind = note.kind;
        subdocument.occurrence = 1;
        insert_subdocument(document, document.elements.size(), std::move(subdocument));
    }
    append_text(document, "Header, footer, footnote and endnote probe.\n");
    return document;
}

}  // namespace vt::probes
