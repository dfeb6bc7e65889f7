#include "media/equation/equation_preview.hpp"

#include "base/utf8.hpp"

#include "media/equation/equation_parser.hpp"
#include "media/equation/equation_token.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {

EquationPreview equation_from_source(std::string&& source) {
    EquationPreview preview;
    if (auto latex = decode_latexhex(source)) {
        preview.source = std::move(source);
        preview.root = equation_text(std::move(*latex));
        preview.diagnostics.emplace_back(kEquationLatexhexDiagnostic);
        return preview;
    }
    // Counting stops one past the budget: the outcome is the same as for the
    // full token list, without holding the tokens of a huge source.
    std::vector<EquationToken> tokens = tokenize_equation(source, kEquationTokenBudget + 1);
    if (tokens.size() > kEquationTokenBudget) {
        // Text nodes always hold UTF-8; the source field keeps the bytes.
        preview.root = equation_text(is_valid_utf8(source) ? source : utf8_lossy(source));
        preview.source = std::move(source);
        preview.diagnostics.emplace_back(kEquationBudgetDiagnostic);
        return preview;
    }
    ParsedEquation parsed = parse_equation_tokens(std::move(tokens));
    preview.root = std::move(parsed.root);
    preview.diagnostics = std::move(parsed.diagnostics);
    preview.source = std::move(source);
    return preview;
}

EquationPreview equation_from_source(std::string_view source) { return equation_from_source(std::string(source)); }

}  // namespace vt
