// The recursive-descent parser of equation source. It never fails: malformed
// input gives a best-effort tree and diagnostic texts.
//
// Precedence, tightest first: a primary with its postfix accents; a base with
// its scripts (each script argument one primary); the prefixes SQRT and
// NROOT; OVER and OVERSM between neighbouring terms; juxtaposition in a row.
// Keywords are words compared under ASCII case folding and are recognised
// only where their construct is parsed; elsewhere they are text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "media/equation/equation_node.hpp"
#include "media/equation/equation_token.hpp"

namespace vt {

// Nested primaries deeper than this are cut off.
inline constexpr std::size_t kEquationNestingLimit = 64;

inline constexpr std::string_view kEquationNestingDiagnostic =
    "Equation nesting exceeds the preview limit; source retained";

// What parsing a token list gives: the tree and the diagnostics, in the
// order the problems were met.
struct ParsedEquation {
    EquationNode root;
    std::vector<std::string> diagnostics;
};

ParsedEquation parse_equation_tokens(std::vector<EquationToken> tokens);

}  // namespace vt
