// The main document put aside while a note, header or footer is edited in
// its stead: the main list with its history and place, and the subdocument
// being edited with where it goes back.
#pragma once

#include <cstddef>
#include <optional>

#include "document/history/history.hpp"
#include "document/model/document.hpp"

namespace vt {

struct SubdocumentEdit {
    // The main document's block anchor and cursor when the body was opened.
    std::optional<std::size_t> block_anchor;
    std::size_t cursor = 0;
    // Whether the body came from an element of the main document, and that
    // element's index; a new one goes to `cursor`.
    bool existing = false;
    std::size_t element_index = 0;
    Document main;
    History history;
    // The subdocument as opened: its body before editing and its fields.
    Subdocument record;
};

}  // namespace vt
