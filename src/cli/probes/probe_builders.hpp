// The builders of the single probe documents, each on a new empty document.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "document/model/document.hpp"
#include "document/model/edits.hpp"

namespace vt::probes {

Document text_probe();              // P001: two paragraphs
Document attribute_probe();         // P002: the sixteen attributes in WP order
Document formatting_probe();        // P003: margins and line spacing
Document native_character_probe();  // P004: characters of the WP character sets
Document native_equation_probe();   // P005: equations a WP 5.1 box holds
Document extension_probe();         // P006: text and an equation for WPU8 records
Document note_probe();              // P007: header, footer, footnote and endnote
Document table_probe();             // P008: a table of 2 columns and 3 rows
Document column_probe();            // P009: two newspaper columns
Document font_probe();              // P010: three font changes

// Appends at the end of the document, through the edit operations.
inline void append_text(Document& document, std::string_view text) {
    insert_text(document, document.elements.size(), text);
}
inline void append_element(Document& document, ElementKind kind) {
    insert_element(document, document.elements.size(), std::move(kind));
}

// The value of a code builder called with the probes' fixed arguments. They
// always fit; a builder that refuses them is a broken program, not a
// condition to report.
template <class T>
T built(std::optional<T> value, std::string_view what) {
    if (!value) {
        std::fprintf(stderr, "velloc-tessaron: internal error: the probe's %.*s could not be built\n",
                     static_cast<int>(what.size()), what.data());
        std::abort();
    }
    return std::move(*value);
}

}  // namespace vt::probes
