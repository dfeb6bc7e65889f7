// Pagination with the document's real fonts: line by line, words wrapped at
// the text width, line heights from the faces' metrics or the fixed line
// height, tabs, indents, equations and graphics; tables, columns, headers,
// footers and notes are not laid out. Nothing fails: a missing family is
// substituted and listed, an equation that cannot be measured counts as
// 2 em high.
#pragma once

#include "document/model/document.hpp"
#include "editor/pages/page_layout.hpp"

namespace vt {

PageLayout paginate(const Document& document);

}  // namespace vt
