// The format in force before an element of a document.
#pragma once

#include <cstddef>

#include "document/formatting/format_state.hpp"
#include "document/model/document.hpp"

namespace vt {

// The defaults (Letter paper, 1-inch margins, single spacing, full
// justification), then the document's initial codes, then the codes of the
// top-level Format elements before `index` (all of them when it is past the
// end). Codes inside headers and notes do not count: the format there is
// that of their place in the main text.
FormatState format_state_at(const Document& document, std::size_t index);

}  // namespace vt
