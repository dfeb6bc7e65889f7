// Whole-document pagination and replace-all on documents of 5, 50 and 500
// pages (about 3,000 characters a page of plain paragraphs). Pagination is
// timed cold (the first run in the process, shaping caches empty for these
// words) and warm (the same document again). Replace-all changes twenty
// occurrences a page, 10,000 at 500 pages: its time per occurrence must
// stay flat across sizes (no quadratic search or copying).
#include <benchmark/benchmark.h>

#include <string>

#include "document/model/edits.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/pages/paginate.hpp"
#include "editor/search/search_dialog.hpp"

namespace vt {
namespace {

constexpr std::size_t kCharsPerPage = 3000;
constexpr std::size_t kOccurrencesPerPage = 20;

// Pages of lines of words, with "teh" a fixed number of times a page.
Document plain_pages(std::size_t count) {
    std::string text;
    std::uint32_t seed = 11;
    for (std::size_t page = 0; page < count; ++page) {
        const std::size_t start = text.size();
        std::size_t placed = 0;
        while (text.size() - start < kCharsPerPage) {
            seed = seed * 1103515245u + 12345u;
            if (placed < kOccurrencesPerPage && (seed >> 8) % 6 == 0) {
                text += "teh ";
                ++placed;
                continue;
            }
            const std::size_t length = 3 + (seed >> 16) % 7;
            for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('k' + (seed >> i) % 16);
            text += (seed >> 20) % 12 == 0 ? '\n' : ' ';
        }
        while (placed++ < kOccurrencesPerPage) text += "teh ";
    }
    Document document;
    insert_text(document, 0, text);
    return document;
}

void BM_PaginateCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh seed each run gives words the shaping caches have not seen.
        Document document = plain_pages(static_cast<std::size_t>(state.range(0)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(paginate(document));
    }
}

void BM_PaginateWarm(benchmark::State& state) {
    const Document document = plain_pages(static_cast<std::size_t>(state.range(0)));
    benchmark::DoNotOptimize(paginate(document));
    for (auto _ : state) benchmark::DoNotOptimize(paginate(document));
}

void BM_ReplaceAll(benchmark::State& state) {
    const auto page_count = static_cast<std::size_t>(state.range(0));
    const Document source = plain_pages(page_count);
    std::size_t replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EditorState editor;
        editor.document = *blank_editor_document();
        editor.document.document = source;
        mode::Search search;
        insert_text(search.pattern, 0, "teh");
        insert_text(search.replacement, 0, "the");
        search.replace = true;
        search.range_end = source.elements.size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(apply_replace_all(editor, std::move(search)));
        replaced = page_count * kOccurrencesPerPage;
    }
    state.counters["occurrences"] = static_cast<double>(replaced);
    state.counters["us_per_occurrence"] = benchmark::Counter(
        static_cast<double>(replaced), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int pages : {5, 50, 500}) b->Arg(pages);
    b->ArgName("pages")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PaginateCold)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_PaginateWarm)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_ReplaceAll)->Apply(sizes)->Iterations(3);

}  // namespace
}  // namespace vt
