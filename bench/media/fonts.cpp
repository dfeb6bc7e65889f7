// Face resolution runs for every run of text the renderer measures; the
// built-in faces are validated at every program start.
#include <benchmark/benchmark.h>

#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/font_registry.hpp"

namespace {

void BM_ResolveFontFace(benchmark::State& state) {
    const vt::FontRegistry registry;
    const char* families[] = {"Latin Modern Roman", "ibm plex mono", "Courier New", "Times"};
    std::size_t i = 0;
    for (auto _ : state) {
        auto resolved = registry.resolve_font_face(families[i % 4], (i & 1) != 0, (i & 2) != 0);
        ++i;
        benchmark::DoNotOptimize(resolved);
    }
}
BENCHMARK(BM_ResolveFontFace);

void BM_FontFamilyNames(benchmark::State& state) {
    const vt::FontRegistry registry;
    for (auto _ : state) benchmark::DoNotOptimize(registry.font_family_names());
}
BENCHMARK(BM_FontFamilyNames);

void BM_LoadBuiltinFonts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vt::load_builtin_fonts(vt::builtin_font_table()));
}
BENCHMARK(BM_LoadBuiltinFonts)->Unit(benchmark::kMillisecond);

}  // namespace
