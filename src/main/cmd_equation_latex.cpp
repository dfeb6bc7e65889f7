/*
 * Returns the not_yet_available outcome for "equation-latex" without reading the arguments.
 */
#include "main/cmd_equation_latex.hpp"

#include "main/not_yet_available.hpp"

namespace vt {

CommandOutcome cmd_equation_latex(const ArgumentList&) { return not_yet_available("equation-latex"); }

}  // namespace vt
