/*
 * Chains the converter to the preview builder, handing the string over as an rvalue.
 */
#include "media/equation/latex/equation_from_latex.hpp"

#include "media/equation/latex/latex_reader.hpp"

namespace vt {

EquationPreview equation_from_latex(std::string_view latex) {
    return equation_from_source(latex_equation_source(latex));
}

}  // namespace vt
