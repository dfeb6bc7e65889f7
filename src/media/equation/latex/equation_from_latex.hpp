// LaTeX math to an equation preview: the LaTeX is converted into equation
// source, or kept whole in the LATEXHEX form when it does not convert, and
// the preview of that source is built.
#pragma once

#include <string_view>

#include "media/equation/equation_preview.hpp"

namespace vt {

// Never fails. A retained LaTeX text gives a preview whose root is a Text of
// the LaTeX and whose one diagnostic says it is retained.
EquationPreview equation_from_latex(std::string_view latex);

}  // namespace vt
