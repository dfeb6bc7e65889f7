// What one key costs in a 5-page and a 500-page document (about 15,000 and
// 1.5 million elements, decoded from WP bytes), at the start, the middle and
// the end: an insertion and a removal on their own, and a typed key and a
// deleted key each recorded for undo as the editor records them. The
// figures should not depend on the length of the document.
#include <benchmark/benchmark.h>

#include "document/history/history.hpp"
#include "document/model/edits.hpp"
#include "document/wp5/decode/decode_document.hpp"

namespace vt {
namespace {

constexpr std::size_t kElementsPerPage = 3000;

// Paragraphs of plain text with a bold word now and then.
Document pages(std::size_t count) {
    Bytes area;
    const std::size_t size = count * kElementsPerPage;
    std::uint32_t seed = 3;
    while (area.size() < size) {
        for (int word = 0; word < 60; ++word) {
            seed = seed * 1103515245u + 12345u;
            const std::size_t len = 2 + (seed >> 16) % 8;
            const bool bold = word % 12 == 11;
            if (bold) area.insert(area.end(), {0xC3, 0x0C, 0xC3});
            for (std::size_t i = 0; i < len; ++i) area.push_back(static_cast<std::uint8_t>('a' + (seed >> i) % 26));
            if (bold) area.insert(area.end(), {0xC4, 0x0C, 0xC4});
            area.push_back(' ');
        }
        area.push_back(0x0A);
    }
    return decode_code_stream(area, {}, 0);
}

std::size_t where(const Document& document, std::int64_t place) {
    const std::size_t n = document.elements.size();
    return place == 0 ? 0 : place == 1 ? n / 2 : n;
}

void set_labels(benchmark::State& state, const Document& document) {
    state.counters["elements"] = static_cast<double>(document.elements.size());
    state.SetLabel(state.range(1) == 0 ? "start" : state.range(1) == 1 ? "middle" : "end");
}

// insert_text of one character, then remove_element of it: one pair.
void BM_InsertThenRemove(benchmark::State& state) {
    Document document = pages(static_cast<std::size_t>(state.range(0)));
    const std::size_t at = where(document, state.range(1));
    for (auto _ : state) {
        insert_text(document, at, "x");
        benchmark::DoNotOptimize(remove_element(document, at));
    }
    set_labels(state, document);
}

// A typed key and a deleted key, each recorded as one change.
void BM_TypeAndDeleteRecorded(benchmark::State& state) {
    Document document = pages(static_cast<std::size_t>(state.range(0)));
    const std::size_t at = where(document, state.range(1));
    History history;
    for (auto _ : state) {
        begin_change(document);
        insert_text(document, at, "x");
        record_document_change(history, document, {std::nullopt, 0}, {std::nullopt, 1});
        begin_change(document);
        remove_element(document, at);
        record_document_change(history, document, {std::nullopt, 1}, {std::nullopt, 0});
    }
    set_labels(state, document);
}

// Undo and redo of a typed key.
void BM_UndoRedo(benchmark::State& state) {
    Document document = pages(static_cast<std::size_t>(state.range(0)));
    const std::size_t at = where(document, state.range(1));
    History history;
    begin_change(document);
    insert_text(document, at, "x");
    record_document_change(history, document, {std::nullopt, 0}, {std::nullopt, 1});
    for (auto _ : state) {
        undo(history, document);
        redo(history, document);
    }
    set_labels(state, document);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (const std::int64_t count : {5, 500}) {
        for (const std::int64_t place : {0, 1, 2}) b->Args({count, place});
    }
    b->Unit(benchmark::kNanosecond);
}

BENCHMARK(BM_InsertThenRemove)->Apply(sizes);
BENCHMARK(BM_TypeAndDeleteRecorded)->Apply(sizes);
BENCHMARK(BM_UndoRedo)->Apply(sizes);

}  // namespace
}  // namespace vt
