// A document as one LaTeX source for LuaLaTeX with fontspec: caveat comment
// lines, a fixed preamble with the page geometry of the leading codes, the
// body and the closing. Document text is always escaped: nothing the
// document holds is ever run as LaTeX.
#pragma once

#include <string>

#include "document/model/document.hpp"

namespace vt {

// The whole LaTeX source. Never fails and touches no file.
std::string export_latex(const Document& document);

// The same for the nested document of a header, footer or note: its endnotes
// are typeset only with those of the main text, so no "\theendnotes" is
// written for them.
std::string export_latex_nested(const Document& document);

}  // namespace vt
