// Parsing equation source at the 512-token preview budget. Reports time per
// token; the parser is linear, so the rate stays flat as the source grows.
#include <benchmark/benchmark.h>

#include <string>

#include "media/equation/equation_preview.hpp"
#include "media/equation/equation_token.hpp"

namespace {

// A mixed equation of about `tokens` tokens: fractions, scripts with limits,
// radicals, accents, groups, a matrix and LEFT/RIGHT pairs.
std::string generated_equation(std::size_t tokens) {
    static const std::string kUnit =
        "SUM FROM {i=1} TO n x_i^2 OVER {SQRT {y HAT} + 1} LEFT ( MATRIX {a & b # c & d} RIGHT ) ";
    const std::size_t unit_tokens = vt::tokenize_equation(kUnit).size();
    std::string source;
    for (std::size_t count = 0; count + unit_tokens <= tokens; count += unit_tokens) {
        source += kUnit;
    }
    // Fill up with single words.
    while (vt::tokenize_equation(source).size() < tokens) {
        source += "z ";
    }
    return source;
}

void BM_ParseAtBudget(benchmark::State& state) {
    const std::string source = generated_equation(static_cast<std::size_t>(state.range(0)));
    const auto tokens = vt::tokenize_equation(source).size();
    for (auto _ : state) {
        vt::EquationPreview preview = vt::equation_from_source(std::string_view(source));
        benchmark::DoNotOptimize(preview);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["ns_per_token"] = benchmark::Counter(
        static_cast<double>(tokens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseAtBudget)->Arg(64)->Arg(128)->Arg(256)->Arg(512);

// Deep shapes at the budget: nested groups up to the nesting limit and long
// chains of scripts and accents.
void BM_ParseDeepShapes(benchmark::State& state) {
    std::string source;
    switch (state.range(0)) {
        case 0: source = std::string(63, '{') + "x" + std::string(63, '}'); break;
        case 1:
            for (int i = 0; i < 255; ++i) source += "x^";
            source += "y";
            break;
        default:
            source = "x";
            for (int i = 0; i < 511; ++i) source += " HAT";
            break;
    }
    const auto tokens = vt::tokenize_equation(source).size();
    for (auto _ : state) {
        vt::EquationPreview preview = vt::equation_from_source(std::string_view(source));
        benchmark::DoNotOptimize(preview);
    }
    state.counters["ns_per_token"] = benchmark::Counter(
        static_cast<double>(tokens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseDeepShapes)->Arg(0)->Arg(1)->Arg(2);

// A source far over the budget: counting stops after 513 tokens.
void BM_OverBudget(benchmark::State& state) {
    std::string source;
    while (source.size() < static_cast<std::size_t>(state.range(0))) source += "x + ";
    for (auto _ : state) {
        vt::EquationPreview preview = vt::equation_from_source(std::string_view(source));
        benchmark::DoNotOptimize(preview);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
}
BENCHMARK(BM_OverBudget)->Arg(1 << 12)->Arg(1 << 20);

}  // namespace
