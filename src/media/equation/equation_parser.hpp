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

struct EquationParser {
    std::vector<EquationToken> tokens;
    std::vector<std::string> diagnostics;
    std::size_t position = 0;  // next token to read
    std::size_t depth = 0;     // nesting guard, 0 at the start
};

// Which tokens end a row without being consumed. The end of the tokens ends
// every row.
struct StopSet {
    bool close_brace = false;
    bool row_separator = false;
    bool column_separator = false;
    bool right_keyword = false;  // a Word equal to RIGHT

    static constexpr StopSet none() { return {}; }
    static constexpr StopSet group() { return {true, false, false, false}; }
    static constexpr StopSet stack_row() { return {true, true, false, false}; }
    static constexpr StopSet matrix_cell() { return {true, true, true, false}; }
    static constexpr StopSet left_body() { return {false, false, false, true}; }
    static constexpr StopSet alignment_check() { return {true, true, true, true}; }
};

EquationNode parse_equation_row(EquationParser& parser, StopSet stop);
EquationNode parse_equation_radical(EquationParser& parser);
EquationNode parse_equation_scripts(EquationParser& parser);
EquationNode parse_equation_nested(EquationParser& parser);
EquationNode parse_equation_primary(EquationParser& parser);
EquationNode apply_equation_accents(EquationParser& parser, EquationNode node);
EquationNode parse_equation_left_right(EquationParser& parser);
std::string parse_equation_delimiter(EquationParser& parser);
bool at_equation_stop(const EquationParser& parser, StopSet stop);
bool take_equation_keyword(EquationParser& parser, std::string_view keyword);

// True when a word equals an upper-case keyword under ASCII case folding.
bool equation_keyword_equals(std::string_view word, std::string_view keyword);

}  // namespace vt
