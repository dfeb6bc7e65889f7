// The undo history on a large document: recording, undoing and redoing
// single-character changes in the middle of a document of up to 10 million
// character elements (each keeping its one WP byte, as decoding leaves
// them), and a paste of 1 MiB. Recording from the store's tracked stretch, undo and redo cost the
// size of the change, not of the document (the fitted complexity is printed
// as "BigO"); `record_change` of two whole lists, kept for callers that have
// two lists, compares them once from each end and is linear. Times are per
// change.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "document/history/history.hpp"
#include "document/model/edits.hpp"

namespace vt {
namespace {

// Plain characters as decoding makes them: one shared byte buffer.
Document character_document(std::size_t count) {
    auto bytes = std::make_shared<Bytes>(count);
    for (std::size_t i = 0; i < count; ++i) (*bytes)[i] = static_cast<std::uint8_t>('a' + i % 26);
    const PlainSource source = bytes;
    Document document;
    document.elements.append_plain(source, ByteView(*source));
    return document;
}

const CursorState kBefore{std::nullopt, 0};
const CursorState kAfter{std::nullopt, 1};

// One character typed in the middle, recorded from the tracked stretch.
void BM_RecordTracked(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Document document = character_document(count);
    History history;
    bool typing = true;
    for (auto _ : state) {
        begin_change(document);
        if (typing) {
            insert_text(document, count / 2, "x");
        } else {
            remove_element(document, count / 2);
        }
        typing = !typing;
        record_document_change(history, document, kBefore, kAfter);
        benchmark::DoNotOptimize(history.undo_list.back().position);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations());
}

// record_change of the whole lists before and after one typed character.
void BM_RecordChangeLists(benchmark::State& state) {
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

// Undo and redo of one character typed in the middle, as a pair.
void BM_UndoRedo(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Document document = character_document(count);
    History history;
    begin_change(document);
    insert_text(document, count / 2, "x");
    record_document_change(history, document, kBefore, kAfter);
    for (auto _ : state) {
        benchmark::DoNotOptimize(undo(history, document));
        benchmark::DoNotOptimize(redo(history, document));
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(2 * state.iterations());
}

// Undo and redo cutting into a stored run of 1000 characters in the middle
// of the document: the run is dissolved (only leaves holding runs are
// looked at) and the change widens to cover it.
void BM_UndoRedoIntoRun(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Document document = character_document(count);
    const std::size_t first = count / 2 - 500;
    for (std::size_t i = first; i < first + 1000; ++i) {
        Element& member = document.elements.modify(i);
        member.run_group = 7;
        member.source_bytes = i == first ? SourceBytes{1, 2, 3} : SourceBytes::empty();
    }
    History history;
    for (auto _ : state) {
        begin_change(document);
        insert_text(document, count / 2, "x");
        record_document_change(history, document, kBefore, kAfter);
        undo(history, document);
        redo(history, document);
        state.PauseTiming();
        undo(history, document);
        for (std::size_t i = first; i < first + 1000; ++i) {
            Element& member = document.elements.modify(i);
            member.run_group = 7;
            member.source_bytes = i == first ? SourceBytes{1, 2, 3} : SourceBytes::empty();
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations());
}

// A bracketed paste of 1 MiB of words and line feeds in the middle: the
// insertion, its record, and its undo and redo. The record and both
// replacements share the pasted text's stretches, so the pair costs about
// what the insertion of the text costs, whatever the document's size.
void BM_PasteRecordUndoRedo(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Document document = character_document(count);
    std::string text;
    while (text.size() < (std::size_t{1} << 20)) text += "lorem ipsum dolor sit amet\n";
    History history;
    for (auto _ : state) {
        begin_change(document);
        insert_text(document, count / 2, text);
        record_document_change(history, document, kBefore, kAfter);
        benchmark::DoNotOptimize(undo(history, document));
        benchmark::DoNotOptimize(redo(history, document));
        state.PauseTiming();
        undo(history, document);
        clear_history(history);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PasteRecordUndoRedo)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordTracked)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();
BENCHMARK(BM_RecordChangeLists)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_UndoRedo)->Arg(1'000'000)->Arg(3'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_UndoRedoIntoRun)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
}  // namespace vt
