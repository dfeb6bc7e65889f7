// One element of a document, with the bytes it was decoded from. The
// constructors are defined in "document/model/document.hpp", where every
// payload type is complete; include that header to make elements.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "document/model/element_kind.hpp"
#include "document/model/source_bytes.hpp"

namespace vt {

// One element of a document.
//
// An element decoded from a file keeps the bytes it came from in
// `source_bytes` while it is unchanged; the encoder writes them back verbatim.
// Elements decoded from one stored record (a WPU8 text record) form a run
// sharing `run_group`: the first member keeps the whole record and every later
// member an empty byte list, so writing each member's bytes in order gives
// the record once. Runs are only made by decoding; an edit that cuts into a
// run dissolves it.
struct Element {
    SourceBytes source_bytes;
    ElementKind kind;
    std::optional<std::uint32_t> run_group;
    std::uint8_t origin = 0;  // 1 when decoded from a WP 6.0 file (its bytes are WP 6.0 bytes)

    // No default: an element is always made with its kind.
    Element(ElementKind kind);
    Element(ElementKind kind, SourceBytes source_bytes);
    // Builds the kind in place, with no variant moved or dropped on the way:
    // the path for the millions of characters a long document decodes to.
    template <class Kind>
    Element(std::in_place_type_t<Kind>, Kind payload, SourceBytes bytes)
        : source_bytes(std::move(bytes)), kind(std::in_place_type<Kind>, std::move(payload)) {}

    // Equal elements have equal kinds, groups, origins and kept bytes.
    friend bool operator==(const Element&, const Element&) = default;
};

static_assert(sizeof(Element) <= 48, "an element must stay within 48 bytes");

}  // namespace vt
