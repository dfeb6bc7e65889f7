// Equation tree to LaTeX math for amsmath and amssymb: the body of a formula
// without its math delimiters. Purely syntactic and never fails; words go
// through the fixed tables of latex_vocabulary.hpp, and every other character
// is escaped so that a LaTeX run typesets text, retained LaTeX included,
// literally and never executes it.
#pragma once

#include <string>

#include "media/equation/equation_node.hpp"
#include "media/equation/equation_preview.hpp"

namespace vt {

// Appends the LaTeX of the node and its subtree to out.
void write_equation_latex(const EquationNode& node, std::string& out);

// The LaTeX of the preview's tree.
std::string equation_to_latex(const EquationPreview& preview);

}  // namespace vt
