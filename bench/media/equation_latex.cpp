// LaTeX conversions of equations: a document-sized LaTeX formula just under
// the 16,385-byte conversion threshold read into equation source, and a
// generated equation at the 512-token budget parsed and written as LaTeX.
// Items are LaTeX characters for the reader and equation tokens for the
// writer, so the reported rate gives the time per token.
#include <benchmark/benchmark.h>

#include <string>

#include "base/utf8.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/equation/equation_token.hpp"
#include "media/equation/latex/equation_from_latex.hpp"
#include "media/equation/latex/latex_reader.hpp"
#include "media/equation/latex/latex_writer.hpp"

namespace {

// A formula of nearly 16 KiB that converts in full.
std::string document_sized_latex() {
    const std::string chunk =
        "\\frac{a_{i}+b^{2}}{\\sqrt[3]{x_{i}}} + \\left( \\alpha \\cdot \\beta \\right) "
        "+ \\begin{pmatrix}1 & 2\\\\ 3 & 4\\end{pmatrix} - \\mathbf{v}\\hat{u} "
        "+ \\sum_{k=1}^{n} \\text{for all k} \\leq \\mathbb{R} % note\n";
    std::string latex;
    while (latex.size() + chunk.size() < vt::kLatexConversionByteLimit - 1) latex += chunk;
    return latex;
}

// An equation of at most 512 tokens mixing the constructs of the language.
std::string budget_sized_source() {
    const std::string chunk =
        "{x SUB i SUP 2 + 1} OVER {SQRT {a HAT}} LEFT ( alpha times BOLD y RIGHT ) "
        "SUM FROM {k=1} TO n MATRIX {a & b # c & d} ";
    std::string source;
    while (vt::tokenize_equation(source + chunk).size() <= vt::kEquationTokenBudget) source += chunk;
    return source;
}

void BM_LatexToEquationSource(benchmark::State& state) {
    const std::string latex = document_sized_latex();
    if (vt::latex_equation_source(latex).starts_with("LATEXHEX ")) {
        state.SkipWithError("the generated LaTeX does not convert");
        return;
    }
    for (auto _ : state) {
        std::string source = vt::latex_equation_source(latex);
        benchmark::DoNotOptimize(source);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(vt::utf8_scalar_count(latex)));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(latex.size()));
}
BENCHMARK(BM_LatexToEquationSource);

// The same input through the whole entry, preview included (its source is
// far over the token budget, so the preview keeps it as text).
void BM_EquationFromLatex(benchmark::State& state) {
    const std::string latex = document_sized_latex();
    for (auto _ : state) {
        vt::EquationPreview preview = vt::equation_from_latex(latex);
        benchmark::DoNotOptimize(preview);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(vt::utf8_scalar_count(latex)));
}
BENCHMARK(BM_EquationFromLatex);

// Input over the threshold is only hex-encoded.
void BM_LatexOverThresholdRetained(benchmark::State& state) {
    const std::string latex = document_sized_latex() + std::string(vt::kLatexConversionByteLimit, 'x');
    for (auto _ : state) {
        std::string source = vt::latex_equation_source(latex);
        benchmark::DoNotOptimize(source);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(latex.size()));
}
BENCHMARK(BM_LatexOverThresholdRetained);

void BM_ParseAndWriteLatex(benchmark::State& state) {
    const std::string source = budget_sized_source();
    const auto tokens = static_cast<std::int64_t>(vt::tokenize_equation(source).size());
    for (auto _ : state) {
        vt::EquationPreview preview = vt::equation_from_source(source);
        std::string latex = vt::equation_to_latex(preview);
        benchmark::DoNotOptimize(latex);
    }
    state.SetItemsProcessed(state.iterations() * tokens);
    state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK(BM_ParseAndWriteLatex);

void BM_WriteLatexOnly(benchmark::State& state) {
    const std::string source = budget_sized_source();
    const auto tokens = static_cast<std::int64_t>(vt::tokenize_equation(source).size());
    const vt::EquationPreview preview = vt::equation_from_source(source);
    for (auto _ : state) {
        std::string latex = vt::equation_to_latex(preview);
        benchmark::DoNotOptimize(latex);
    }
    state.SetItemsProcessed(state.iterations() * tokens);
}
BENCHMARK(BM_WriteLatexOnly);

}  // namespace
