// The in-memory document: its elements (an `ElementStore`, indexed like a
// list), the file's initial codes and the modified flag. Headers, footers and notes are single elements that
// own a nested document of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "document/formatting/format_code.hpp"
#include "document/model/element.hpp"
#include "document/model/element_kind.hpp"
#include "document/model/element_store.hpp"
#include "document/model/source_bytes.hpp"
#include "document/model/subdocument_kind.hpp"

namespace vt {

struct Document {
    ElementStore elements;
    // The codes of the file's initial-codes packet, in force before the first
    // element; empty for nested documents and documents built in memory.
    std::vector<FormatCode> initial_codes;
    // Set by every edit that changes the element list.
    bool modified = false;

    // Changes with every edit of the elements; see `ElementStore::revision`.
    std::uint64_t revision() const { return elements.revision(); }

    friend bool operator==(const Document&, const Document&) = default;
};

// A header, footer, footnote or endnote: its nested text and the fields of
// its WP function.
struct Subdocument {
    Document document;
    Bytes leading_bytes;            // the function's bytes up to the nested code stream
    std::uint16_t note_number = 0;  // notes only
    SubdocumentKind kind = SubdocumentKind::HeaderA;
    std::uint8_t occurrence = 0;  // headers and footers only: the pages it is on

    friend bool operator==(const Subdocument&, const Subdocument&) = default;
};

// Defined here, where every payload type is complete.
inline Element::Element(ElementKind element_kind) : kind(std::move(element_kind)) {}
inline Element::Element(ElementKind element_kind, SourceBytes bytes)
    : source_bytes(std::move(bytes)), kind(std::move(element_kind)) {}

// Convenience constructors.
inline ElementKind char_kind(char32_t scalar) { return element_kind::Char{scalar}; }
inline ElementKind break_kind(BreakKind kind) { return element_kind::Break{kind}; }
inline ElementKind code_kind(std::string label, Bytes bytes) {
    return element_kind::Code{element_kind::KeptCode{std::move(label), std::move(bytes)}};
}
inline ElementKind format_kind_of(FormatCode code) { return element_kind::Format{std::move(code)}; }
inline ElementKind equation_kind(std::string source) { return element_kind::Equation{std::move(source)}; }
inline ElementKind graphic_kind(OriginalImage image) { return element_kind::Graphic{std::move(image)}; }
inline ElementKind subdocument_kind(Subdocument subdocument) {
    return element_kind::Subdocument{std::move(subdocument)};
}

}  // namespace vt
