// A compact one-line text form of an equation tree, for tests and debugging.
//
//   Empty            ()
//   Text             'x'         (' and \ escaped with a backslash, controls as \u{..})
//   Row              [a b c]
//   Binomial         (binom t b)  (binomsm t b)
//   LongDivision     (longdiv b)
//   Space            (space)  (thinspace)
//   Fraction         (over n d)  (oversm n d)
//   Root             (sqrt b)  (nroot degree b)
//   Scripts          (scripts base _sub ^sup), "limits" in place of "scripts"
//                    when limits is set; absent slots are left out
//   Styled           (bold b) (ital b) (func b) (underline b) (overline b) (phantom b)
//   Aligned          (alignl b) (alignc b) (alignr b)
//   Accent           (hat b), the accent keyword in lower case
//   Delimited        (left 'l' 'r' body)
//   Stack            (stack r1 r2 ...)
//   Matrix           (matrix {c11 c12} {c21} ...)
#pragma once

#include <string>

#include "media/equation/equation_node.hpp"

namespace vt {

std::string dump_equation_node(const EquationNode& node);

}  // namespace vt
