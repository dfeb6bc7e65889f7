// The undo history on a large document: recording, undoing and redoing
// single-character changes in the middle of a document of up to 10 million
// character elements (each keeping its one WP byte, as decoding leaves
// them). Recording compares the lists once from the front and once from the
// back, and undo and redo move the tail of the list once, so each is linear
// in the document; the sizes 1, 3 and 10 million show it (the fitted
// complexity is printed as "BigO"). Times are per change.
#include <benchmark/benchmark.h>

#include <vector>

#include "document/history/history.hpp"
#include "document/model/edits.hpp"

namespace vt {
namespace {

Document character_document(std::size_t count) {
    Document document;
    document.elements.reserve(count + 16);
    for (std::size_t i = 0; i < count; ++i) {
        const auto c = static_cast<std::uint8_t>('a' + i % 26);
        document.elements.emplace_back(char_kind(c), SourceBytes{c});
    }
    return document;
}

const CursorState kBefore{std::nullopt, 0};
const CursorState kAfter{std::nullopt, 1};

// record_change of one character typed in the middle.
void BM_RecordChange(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const Document before = character_document(count);
    Document after = before;
    insert_text(after, count / 2, "x");
    History history;
    for (auto _ : state) {
        record_change(history, before.elements, after.elements, kBefore, kAfter);
        benchmark::DoNotOptimize(history.undo_list.back().position);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations());
}

// undo of one character typed in the middle; the redo that puts it back is
// not timed.
void BM_Undo(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Document document = character_document(count);
    History history;
    {
        const std::vector<Element> before = document.elements;
        insert_text(document, count / 2, "x");
        record_change(history, before, document.elements, kBefore, kAfter);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(undo(history, document));
        state.PauseTiming();
        redo(history, document);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations());
}

// redo of one character typed in the middle; the undo before it is not
// timed.
void BM_Redo(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Document document = character_document(count);
    History history;
    {
        const std::vector<Element> before = document.elements;
        insert_text(document, count / 2, "x");
        record_change(history, before, document.elements, kBefore, kAfter);
    }
    for (auto _ : state) {
        state.PauseTiming();
        undo(history, document);
        state.ResumeTiming();
        benchmark::DoNotOptimize(redo(history, document));
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations());
}

// Undo and redo cutting into a stored run of 1000 characters that sits at
// the middle of the document: the run is dissolved by one scan of the list.
void BM_UndoRedoIntoRun(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Document document = character_document(count);
    History history;
    {
        const std::vector<Element> before = document.elements;
        insert_text(document, count / 2, "x");
        record_change(history, before, document.elements, kBefore, kAfter);
    }
    const std::size_t first = count / 2 - 500;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = first; i < first + 1001; ++i) {
            document.elements[i].run_group = 7;
            document.elements[i].source_bytes = i == first ? SourceBytes{1, 2, 3} : SourceBytes::empty();
        }
        state.ResumeTiming();
        undo(history, document);
        redo(history, document);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(2 * state.iterations());
}

BENCHMARK(BM_RecordChange)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Undo)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Redo)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_UndoRedoIntoRun)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace vt
