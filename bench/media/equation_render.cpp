// Rendering and measuring equations as the editor does: typical equations at
// a 9 x 18 cell with a warm glyph cache (goal: under 5 ms each), the glyph
// cache's hit rate, and equations at the layout's limits (2048 glyphs,
// 16,384 items), whose cost grows linearly with the tree.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "media/equation/equation_preview.hpp"
#include "media/equation_raster/font/glyph_cache.hpp"
#include "media/equation_raster/layout/layout_equation.hpp"
#include "media/equation_raster/scene/render_equation.hpp"

namespace {

using N = vt::EquationNode;

const std::vector<std::pair<const char*, const char*>> kTypical = {
    {"fraction", "{a + b} OVER {c - d} = 1 OVER {1 + 1 OVER x}"},
    {"limits", "SUM FROM {i=1} TO n x_i^2 + INT FROM 0 TO inf e^{-t} dt"},
    {"matrix", "LEFT ( MATRIX {a & b & c # d & e & f # g & h & i} RIGHT )"},
    {"radical", "NROOT 3 {x^2 + y^2} + SQRT {1 - alpha^2}"},
    {"accents", "x HAT + y BAR + z VEC + w TILDE + v DOT + u DDOT"},
};

// Cache lookups that found their glyph, as a share of all lookups since
// `from`.
void report_hit_rate(benchmark::State& state, const vt::MathGlyphCacheStats& from) {
    const vt::MathGlyphCacheStats to = vt::math_glyph_cache().stats();
    const double lookups = static_cast<double>(to.lookups - from.lookups);
    const double builds = static_cast<double>(to.builds - from.builds);
    state.counters["cache_hit_pct"] = lookups > 0 ? 100 * (lookups - builds) / lookups : 0;
    state.counters["cache_lookups"] = lookups;
}

void BM_RenderTypical(benchmark::State& state) {
    const auto& [name, source] = kTypical[static_cast<std::size_t>(state.range(0))];
    const vt::EquationPreview preview = vt::equation_from_source(source);
    state.SetLabel(name);
    const vt::MathGlyphCacheStats before = vt::math_glyph_cache().stats();
    for (auto _ : state) {
        auto image = vt::render_equation_image(preview, 9, 18, vt::Rgb{255, 176, 0});
        if (!image) state.SkipWithError("render failed");
        benchmark::DoNotOptimize(image);
    }
    report_hit_rate(state, before);
}
BENCHMARK(BM_RenderTypical)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_MeasureTypical(benchmark::State& state) {
    const auto& [name, source] = kTypical[static_cast<std::size_t>(state.range(0))];
    const vt::EquationPreview preview = vt::equation_from_source(source);
    state.SetLabel(name);
    for (auto _ : state) benchmark::DoNotOptimize(vt::measure_equation(preview));
}
BENCHMARK(BM_MeasureTypical)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// A cold start: the typical equations rendered right after the cache was
// emptied by its own rule (1025 other glyphs inserted).
void BM_RenderTypicalColdCache(benchmark::State& state) {
    std::vector<vt::EquationPreview> previews;
    for (const auto& [name, source] : kTypical) previews.push_back(vt::equation_from_source(source));
    std::uint64_t lookups = 0, builds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::uint16_t id = 3000; id < 3000 + vt::MathGlyphCache::kCapacity + 1; ++id) {
            vt::math_glyph_cache().get(id, false, vt::build_math_glyph);
        }
        const vt::MathGlyphCacheStats before = vt::math_glyph_cache().stats();
        state.ResumeTiming();
        for (const auto& preview : previews) benchmark::DoNotOptimize(vt::render_equation_image(preview, 9, 18, {}));
        state.PauseTiming();
        const vt::MathGlyphCacheStats after = vt::math_glyph_cache().stats();
        lookups += after.lookups - before.lookups;
        builds += after.builds - before.builds;
        state.ResumeTiming();
    }
    state.counters["equations"] = static_cast<double>(previews.size());
    state.counters["cache_hit_pct"] =
        lookups > 0 ? 100.0 * static_cast<double>(lookups - builds) / static_cast<double>(lookups) : 0;
}
BENCHMARK(BM_RenderTypicalColdCache)->Unit(benchmark::kMillisecond);

// A matrix of `glyphs` single-letter cells, 32 to a row: one glyph each.
vt::EquationPreview glyph_matrix(std::size_t glyphs) {
    N::Matrix m;
    for (std::size_t i = 0; i < glyphs; ++i) {
        if (i % 32 == 0) m.rows.emplace_back();
        m.rows.back().push_back(vt::equation_text(std::string(1, static_cast<char>('a' + i % 26))));
    }
    return {"", {}, m};
}

// A row of circle accents over empty boxes: four rules each, no glyphs.
vt::EquationPreview rule_row(std::size_t items) {
    N::Row row;
    for (std::size_t i = 0; i < items / 4; ++i)
        row.items.push_back(N::Accent{N(N::Empty{}), vt::EquationAccent::Circle});
    return {"", {}, row};
}

// Layout and scene (what measuring costs), reported per glyph or item: flat
// across sizes when the work is linear in the tree.
void measure_case(benchmark::State& state, const vt::EquationPreview& preview, double units) {
    for (auto _ : state) {
        auto extent = vt::measure_equation(preview);
        if (!extent) state.SkipWithError("layout failed");
        benchmark::DoNotOptimize(extent);
    }
    state.counters["us_per_unit"] =
        benchmark::Counter(units * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The whole rendering, fitted into 2048 x 1024 pixels (at their natural size
// these equations are beyond the raster budget).
void render_case(benchmark::State& state, const vt::EquationPreview& preview) {
    for (auto _ : state) {
        auto image = vt::render_equation_image(preview, 9, 18, vt::Rgb{255, 176, 0}, vt::PixelSize{2048, 1024});
        if (!image) state.SkipWithError("render failed");
        benchmark::DoNotOptimize(image);
    }
}

void BM_MeasureGlyphs(benchmark::State& state) {
    const auto glyphs = static_cast<std::size_t>(state.range(0));
    measure_case(state, glyph_matrix(glyphs), static_cast<double>(glyphs));
}
BENCHMARK(BM_MeasureGlyphs)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_MeasureItems(benchmark::State& state) {
    const auto items = static_cast<std::size_t>(state.range(0));
    measure_case(state, rule_row(items), static_cast<double>(items));
}
BENCHMARK(BM_MeasureItems)->Arg(4096)->Arg(8192)->Arg(16384)->Unit(benchmark::kMicrosecond);

void BM_RenderAtGlyphLimit(benchmark::State& state) { render_case(state, glyph_matrix(2048)); }
BENCHMARK(BM_RenderAtGlyphLimit)->Unit(benchmark::kMillisecond);

void BM_RenderAtItemLimit(benchmark::State& state) { render_case(state, rule_row(16384)); }
BENCHMARK(BM_RenderAtItemLimit)->Unit(benchmark::kMillisecond);

}  // namespace
