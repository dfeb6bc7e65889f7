// amsmath typesets an accent over a body that holds two or more accents
// through internal macros it defines only on a path such a body never
// takes ("Undefined control sequence" in \macc@adjust). An export that holds
// such an equation provides them right after loading amsmath; every other
// export keeps the plain preamble.
#pragma once

#include <string_view>

#include "document/model/document.hpp"
#include "media/equation/equation_node.hpp"

namespace vt {

// The preamble lines (each ending in a line feed) written after
// "\usepackage{amsmath,amssymb}" when needed.
inline constexpr std::string_view kNestedAccentPreamble =
    "\\makeatletter\n"
    "\\providecommand{\\macc@nucleus}{}\n"
    "\\providecommand{\\macc@kerna}{0pt}\n"
    "\\providecommand{\\macc@kernb}{0pt}\n"
    "\\makeatother\n";

// Some accent node of the tree has two or more accent nodes in its body.
bool equation_has_accent_over_accents(const EquationNode& root);

// Some equation of the document or of its notes, headers and footers (at
// any depth) has such an accent.
bool document_has_accent_over_accents(const Document& document);

}  // namespace vt
