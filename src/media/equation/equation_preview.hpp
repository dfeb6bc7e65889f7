// An equation ready for display and export: the source as typed, the
// problems found while reading it, and the tree to show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "media/equation/equation_node.hpp"

namespace vt {

struct EquationPreview {
    std::string source;                    // the equation source, unchanged
    std::vector<std::string> diagnostics;  // in the order found; empty when clean
    EquationNode root;

    bool operator==(const EquationPreview&) const = default;
};

// At most this many tokens are parsed for a preview.
inline constexpr std::size_t kEquationTokenBudget = 512;

inline constexpr std::string_view kEquationBudgetDiagnostic =
    "Equation exceeds the 512-token preview budget; source retained";
inline constexpr std::string_view kEquationLatexhexDiagnostic =
    "Unsupported LaTeX retained as LATEXHEX; shown literally, never executed";

// Builds the preview of equation source. Never fails: a LATEXHEX source
// shows its LaTeX literally, more than 512 tokens show the source as text,
// and parse problems become diagnostics.
EquationPreview equation_from_source(std::string&& source);
EquationPreview equation_from_source(std::string_view source);
inline EquationPreview equation_from_source(const char* source) {
    return equation_from_source(std::string_view(source));
}
inline EquationPreview equation_from_source(const std::string& source) {
    return equation_from_source(std::string_view(source));
}

}  // namespace vt
