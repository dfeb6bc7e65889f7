// What a key costs, frame included (the status line with the cursor's
// page): Enter, a character typed into a word so that words wrap onto the
// next line now and then, Backspace, Delete, Ctrl-End (delete to the end of
// the line), Undo and Redo of a typed character, PgDn, Down, and the cut
// of a block of 100 lines, in the middle of documents of 500 pages, 20 MB
// and 100 MB decoded from WP bytes (paragraphs of words with bold pairs and
// soft returns); PgDn and Down also while a freshly opened document's text
// is still being measured. Each benchmark
// reports the median, the 95th percentile and the maximum of single keys
// (p50_ms, p95_ms, max_ms) and the heap the pagination's line records take
// per line (record_bytes_per_line): the goal is the same figures at every
// size. The pages the edit moved are assigned afterwards in slices between
// frames; the `slices` benchmark reports the longest slice (max_ms) and the
// slices one Enter leaves (slices); `MeasureSlices` the longest of those
// that measure a freshly opened document's text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "document/wp5/decode/decode_document.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/commands/dispatch_key.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/view/render_frame.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {
namespace {

// Paragraphs of 80 to 200 words with a bold word now and then and a soft
// return every dozen words, until the text holds `bytes` bytes.
Document paragraphs(std::size_t bytes) {
    Bytes area;
    area.reserve(bytes + 4096);
    std::uint32_t seed = 11;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    while (area.size() < bytes) {
        const std::size_t words = 80 + next() % 120;
        for (std::size_t word = 0; word < words; ++word) {
            const std::size_t length = 2 + next() % 8;
            const bool bold = word % 17 == 16;
            if (bold) area.insert(area.end(), {0xC3, 0x0C, 0xC3});
            for (std::size_t i = 0; i < length; ++i) area.push_back(static_cast<std::uint8_t>('a' + next() % 26));
            if (bold) area.insert(area.end(), {0xC4, 0x0C, 0xC4});
            area.push_back(word % 12 == 11 ? 0x0D : ' ');
        }
        area.push_back(0x0A);
    }
    return decode_code_stream(area, {}, 0);
}

constexpr std::size_t kPage = 3000;

const Document& cached(std::size_t bytes) {
    static std::map<std::size_t, Document> documents;
    auto it = documents.find(bytes);
    if (it == documents.end()) it = documents.emplace(bytes, paragraphs(bytes)).first;
    return it->second;
}

EditorState editor_on(std::size_t bytes) {
    EditorState state;
    state.document = *blank_editor_document();
    state.document.document = cached(bytes);
    state.terminal.term_width = 80;
    state.terminal.term_height = 24;
    state.theme = *theme_preset("amber");
    state.status = "Ready";
    state.cursor = state.document.document.elements.size() / 2;
    benchmark::DoNotOptimize(render_frame(state));
    return state;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void report(benchmark::State& state, std::vector<double>& times, const EditorState& editor) {
    const std::size_t elements = editor.document.document.elements.size();
    const IncrementalPagination& pagination = editor.page_layout_cache.pagination;
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) {
        return times.empty() ? 0.0 : times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = times.empty() ? 0.0 : times.back();
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["record_bytes_per_line"] = static_cast<double>(pagination.record_bytes()) /
                                              static_cast<double>(std::max<std::size_t>(pagination.segment_count(), 1));
}

// Assigns the pages still pending as the loop does between frames.
void settle(EditorState& editor) {
    while (editor.page_layout_cache.pagination.assign_slice(editor.document.document.elements)) {}
}

// Times `event`, after the untimed keys `before` (each round).
void key(benchmark::State& state, KeyEvent event, std::vector<KeyEvent> before = {}) {
    EditorState editor = editor_on(static_cast<std::size_t>(state.range(0)));
    settle(editor);
    std::vector<double> times;
    for (auto _ : state) {
        if (!before.empty()) {
            state.PauseTiming();
            for (const KeyEvent& untimed : before) {
                dispatch_key(editor, untimed);
                benchmark::DoNotOptimize(render_frame(editor));
            }
            settle(editor);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        dispatch_key(editor, event);
        auto frame = render_frame(editor);
        benchmark::DoNotOptimize(frame);
        times.push_back(ms_since(start));
        state.PauseTiming();
        settle(editor);
        state.ResumeTiming();
    }
    report(state, times, editor);
}

const KeyEvent kTyped = KeyEvent::chr(U'x');

void BM_Enter(benchmark::State& state) { key(state, KeyEvent::key(KeyCode::Enter)); }
void BM_TypeWrapping(benchmark::State& state) { key(state, kTyped); }
void BM_Backspace(benchmark::State& state) { key(state, KeyEvent::key(KeyCode::Backspace)); }
void BM_Delete(benchmark::State& state) { key(state, KeyEvent::key(KeyCode::Delete)); }
void BM_DeleteToLineEnd(benchmark::State& state) {
    key(state, KeyEvent::key(KeyCode::End, kControl), {KeyEvent::key(KeyCode::Down)});
}
void BM_Undo(benchmark::State& state) { key(state, KeyEvent::chr(U'z', kControl), {kTyped}); }
void BM_Redo(benchmark::State& state) {
    key(state, KeyEvent::chr(U'y', kControl), {kTyped, KeyEvent::chr(U'z', kControl)});
}
void BM_PageDown(benchmark::State& state) { key(state, KeyEvent::key(KeyCode::PageDown)); }
void BM_Down(benchmark::State& state) { key(state, KeyEvent::key(KeyCode::Down)); }
// Ctrl-Del on a block of 100 lines marked from a line's start (Home Home,
// Alt-F4, 100 Down); Undo puts it back, untimed (and the block it brings
// back is let go).
void BM_CutBlock(benchmark::State& state) {
    EditorState editor = editor_on(static_cast<std::size_t>(state.range(0)));
    settle(editor);
    std::vector<KeyEvent> mark = {KeyEvent::key(KeyCode::Home), KeyEvent::key(KeyCode::Home),
                                  KeyEvent::function(4, kAlt)};
    mark.insert(mark.end(), 100, KeyEvent::key(KeyCode::Down));
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        editor.block_anchor.reset();
        for (const KeyEvent& untimed : mark) {
            dispatch_key(editor, untimed);
            benchmark::DoNotOptimize(render_frame(editor));
        }
        settle(editor);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        dispatch_key(editor, KeyEvent::key(KeyCode::Delete, kControl));
        auto frame = render_frame(editor);
        benchmark::DoNotOptimize(frame);
        times.push_back(ms_since(start));
        state.PauseTiming();
        dispatch_key(editor, KeyEvent::chr(U'z', kControl));
        benchmark::DoNotOptimize(render_frame(editor));
        settle(editor);
        state.ResumeTiming();
    }
    report(state, times, editor);
}

void BM_Slices(benchmark::State& state) {
    EditorState editor = editor_on(static_cast<std::size_t>(state.range(0)));
    std::vector<double> times;
    double slices = 0;
    for (auto _ : state) {
        dispatch_key(editor, KeyEvent::key(KeyCode::Enter));
        benchmark::DoNotOptimize(render_frame(editor));
        while (true) {
            const auto start = std::chrono::steady_clock::now();
            if (!editor.page_layout_cache.pagination.assign_slice(editor.document.document.elements)) break;
            times.push_back(ms_since(start));
            ++slices;
        }
    }
    report(state, times, editor);
    state.counters["slices"] = slices / static_cast<double>(state.iterations());
}

// The slices that measure a freshly opened document's text between frames:
// the longest and the 95th percentile of the first 2,000 (a key waits for
// the slice under way).
void BM_MeasureSlices(benchmark::State& state) {
    std::vector<double> times;
    EditorState editor;
    for (auto _ : state) {
        state.PauseTiming();
        editor = editor_on(static_cast<std::size_t>(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < 2000; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!editor.page_layout_cache.pagination.assign_slice(editor.document.document.elements)) break;
            times.push_back(ms_since(start));
        }
    }
    report(state, times, editor);
}

// Keys on a freshly opened document whose text is still being measured:
// between keys, 30 ms of slices (the pause a typist leaves), and the key
// then waits for the slice under way, as the loop makes it.
void keys_while_measuring(benchmark::State& state, KeyEvent event) {
    std::vector<double> times;
    EditorState editor = editor_on(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const auto pause_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        while (std::chrono::steady_clock::now() < pause_end &&
               editor.page_layout_cache.pagination.assign_slice(editor.document.document.elements)) {}
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        editor.page_layout_cache.pagination.assign_slice(editor.document.document.elements);
        dispatch_key(editor, event);
        auto frame = render_frame(editor);
        benchmark::DoNotOptimize(frame);
        times.push_back(ms_since(start));
    }
    report(state, times, editor);
}
void BM_PageDownWhileMeasuring(benchmark::State& state) {
    keys_while_measuring(state, KeyEvent::key(KeyCode::PageDown));
}
void BM_DownWhileMeasuring(benchmark::State& state) { keys_while_measuring(state, KeyEvent::key(KeyCode::Down)); }

constexpr std::int64_t k500Pages = 500 * kPage;
constexpr std::int64_t k20MB = 20'000'000;
constexpr std::int64_t k100MB = 100'000'000;

#define VT_KEY_BENCH(name, iterations) \
    BENCHMARK(name)->Arg(k500Pages)->Arg(k20MB)->Arg(k100MB)->Iterations(iterations)->Unit(benchmark::kMillisecond)
VT_KEY_BENCH(BM_Enter, 200);
VT_KEY_BENCH(BM_TypeWrapping, 400);
VT_KEY_BENCH(BM_Backspace, 200);
VT_KEY_BENCH(BM_Delete, 200);
VT_KEY_BENCH(BM_DeleteToLineEnd, 200);
VT_KEY_BENCH(BM_Undo, 200);
VT_KEY_BENCH(BM_Redo, 200);
VT_KEY_BENCH(BM_PageDown, 200);
VT_KEY_BENCH(BM_Down, 200);
VT_KEY_BENCH(BM_CutBlock, 100);
BENCHMARK(BM_PageDownWhileMeasuring)->Arg(k100MB)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownWhileMeasuring)->Arg(k100MB)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureSlices)->Arg(k20MB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Slices)->Arg(k500Pages)->Arg(k20MB)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
