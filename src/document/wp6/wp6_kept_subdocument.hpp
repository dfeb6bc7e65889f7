// Headers, footers, notes and comments of a WP 6.x file, which the reader
// keeps as codes (their text lies in prefix packets): which one a kept code
// is.
#pragma once

#include <optional>

#include "document/model/element.hpp"
#include "document/model/subdocument_kind.hpp"

namespace vt {

// The kind of header, footer or note a code read from a WP 6.x file
// stands for; none for any other element.
std::optional<SubdocumentKind> wp6_kept_subdocument(const Element& element);

// Whether a code read from a WP 6.x file is a comment (its text, like a
// note's, lies in a prefix packet).
bool wp6_kept_comment(const Element& element);

}  // namespace vt
