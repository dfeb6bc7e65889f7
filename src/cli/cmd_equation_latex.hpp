// `equation-latex SOURCE...`: WP equation source to LaTeX.
#pragma once

#include "cli/arguments.hpp"
#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome cmd_equation_latex(const ArgumentList& arguments);

}  // namespace vt
