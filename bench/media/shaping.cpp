// Measuring text with real font metrics, as pagination will: every word of a
// generated 500-page document (250,000 words over a 20,000-word vocabulary)
// shaped and positioned with shape_text and cluster_advances, one pass over
// the document per iteration, with the shaping cache's misses per pass (the
// cache keeps 2048 runs, a tenth of the vocabulary). Word frequencies follow
// Zipf's law as in natural text, or are uniform as the worst case. And the
// time to draw a 40 x 4-cell font sample, with the face's caches warm and
// with a fresh face.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "media/equation_raster/tiles/sample_tiles.hpp"
#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/shape_text.hpp"
#include "media/fonts/validate_font.hpp"

namespace {

constexpr std::size_t kVocabulary = 20'000;
constexpr std::size_t kDocumentWords = 250'000;
constexpr std::size_t kLatinModernRoman = 2;

vt::FontFace fresh_face() {
    const vt::BuiltinFont& font = vt::builtin_font_table()[kLatinModernRoman];
    return vt::validate_font(std::make_shared<const vt::Bytes>(font.bytes.begin(), font.bytes.end()),
                             std::string(font.family), font.label)
        .value();
}

// Distinct words of 1 to 12 letters, lengths weighted like English text,
// some capitalised or ending in punctuation.
std::vector<std::string> vocabulary(std::mt19937_64& random) {
    const std::vector<double> length_weights = {3, 17, 21, 16, 11, 9, 8, 6, 4, 3, 1, 1};
    std::discrete_distribution<std::size_t> length(length_weights.begin(), length_weights.end());
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> shape(0, 19);
    std::set<std::string> seen;
    std::vector<std::string> words;
    while (words.size() < kVocabulary) {
        std::string word;
        for (std::size_t n = length(random) + 1; n > 0; --n) word += static_cast<char>(letter(random));
        const int s = shape(random);
        if (s == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        if (s == 1) word += ',';
        if (s == 2) word += '.';
        if (seen.insert(word).second) words.push_back(word);
    }
    return words;
}

// The document's words as indexes into the vocabulary.
std::vector<std::size_t> document(std::mt19937_64& random, bool zipf) {
    std::vector<double> weights(kVocabulary, 1.0);
    if (zipf) {
        for (std::size_t rank = 0; rank < kVocabulary; ++rank) weights[rank] = 1.0 / static_cast<double>(rank + 1);
    }
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::vector<std::size_t> words(kDocumentWords);
    for (std::size_t& w : words) w = pick(random);
    return words;
}

void BM_MeasureDocumentWords(benchmark::State& state) {
    const bool zipf = state.range(0) == 0;
    state.SetLabel(zipf ? "zipf" : "uniform");
    std::mt19937_64 random(51);
    const std::vector<std::string> words = vocabulary(random);
    const std::vector<std::size_t> text = document(random, zipf);
    std::set<std::size_t> distinct(text.begin(), text.end());
    const vt::FontFace face = fresh_face();
    const vt::FaceCacheStats before = face.shaping_cache->stats();
    for (auto _ : state) {
        double width = 0;
        for (const std::size_t w : text) {
            const vt::SharedShapedText shaped = vt::shape_text(face, words[w]);
            const std::vector<double> positions = vt::cluster_advances(face, words[w], 600);
            width += positions.back() + static_cast<double>(shaped->glyphs.size());
        }
        benchmark::DoNotOptimize(width);
    }
    const vt::FaceCacheStats after = face.shaping_cache->stats();
    const double passes = static_cast<double>(state.iterations());
    state.counters["misses_per_pass"] = static_cast<double>(after.misses - before.misses) / passes;
    state.counters["miss_pct"] =
        100.0 * static_cast<double>(after.misses - before.misses) / (passes * static_cast<double>(kDocumentWords));
    state.counters["distinct_words"] = static_cast<double>(distinct.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDocumentWords));
}
BENCHMARK(BM_MeasureDocumentWords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The font list's sample: 40 x 4 cells of 10 x 20 pixels, one tile.
constexpr const char* kSampleText = "Latin Modern Roman\nThe quick brown fox jumps over the lazy dog";

void BM_DrawFontSample(benchmark::State& state) {
    const vt::FontFace& face = *vt::builtin_font_faces()[kLatinModernRoman];
    for (auto _ : state) {
        auto tiles = vt::split_raster_tiles(face, kSampleText, 10, 20, 400, 80, vt::Rgb{255, 176, 0});
        if (!tiles || tiles->size() != 1) state.SkipWithError("sample failed");
        benchmark::DoNotOptimize(tiles);
    }
}
BENCHMARK(BM_DrawFontSample)->Unit(benchmark::kMicrosecond);

// The same with a face whose caches are empty: every glyph shaped and
// outlined (the face's validation is not timed).
void BM_DrawFontSampleFreshFace(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const vt::FontFace face = fresh_face();
        state.ResumeTiming();
        auto tiles = vt::split_raster_tiles(face, kSampleText, 10, 20, 400, 80, vt::Rgb{255, 176, 0});
        if (!tiles || tiles->size() != 1) state.SkipWithError("sample failed");
        benchmark::DoNotOptimize(tiles);
    }
}
BENCHMARK(BM_DrawFontSampleFreshFace)->Unit(benchmark::kMicrosecond);

}  // namespace
