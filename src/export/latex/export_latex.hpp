// A document as one LaTeX source for LuaLaTeX with fontspec: caveat comment
// lines, a fixed preamble with the page geometry of the leading codes, the
// body and the closing. Document text is always escaped: nothing the
// document holds is ever run as LaTeX.
#pragma once

#include <string>
#include <string_view>

#include "document/model/document.hpp"

namespace vt {

// Where the text goes. A body that typesets to no page at all (an empty
// document, or one of codes only) makes lualatex end with success and no
// PDF; on the way to a PDF such a body gets one empty page.
enum class LatexRoad { Source, Pdf };

// The LaTeX that gives a body without pages its one empty page, written
// after the body on the PDF road.
inline constexpr std::string_view kEmptyBodyPage = "\\clearpage\\ifnum\\ReadonlyShipoutCounter=0 \\null\\fi";

// The whole LaTeX source. Never fails and touches no file.
std::string export_latex(const Document& document, LatexRoad road = LatexRoad::Source);

// The same for the nested document of a header, footer or note: its endnotes
// are typeset only with those of the main text, so no "\theendnotes" is
// written for them. In a header or footer, byte 2 prints the page number.
std::string export_latex_nested(const Document& document, bool header_or_footer = false);

}  // namespace vt
