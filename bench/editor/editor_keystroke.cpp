// What one keystroke costs the editor, frame included: a character typed in
// the middle of the document, Backspace, Down and PageDown, each followed by
// the frame it causes, in documents of 5, 50 and 500 pages (about 3,000
// characters a page, decoded from WP bytes: paragraphs with bold pairs, a
// centred heading on every page) at 80 x 24 and 200 x 60. Each benchmark
// reports the median and the 95th percentile of single keystrokes (p50_ms,
// p95_ms). The goal: p95 at most 16 ms at 500 pages and within 1.5 times
// the 5-page p95. Undo is reported apart: it encodes the whole document to
// decide the modified flag, which costs its length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "document/formatting/format_builders.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "editor/app/load_editor_document.hpp"
#include "editor/core/dispatch_key.hpp"
#include "editor/view/render_frame.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {
namespace {

constexpr std::size_t kBytesPerPage = 3000;

void append(Bytes& area, ByteView bytes) { area.insert(area.end(), bytes.begin(), bytes.end()); }

// Pages of paragraphs of words, a bold word now and then, each page opened
// by a centred heading.
Document pages(std::size_t count) {
    const Bytes center = format_function_code(format_kind::Justification{JustificationValue::Center})->raw;
    const Bytes full = format_function_code(format_kind::Justification{JustificationValue::Full})->raw;
    Bytes area;
    std::uint32_t seed = 7;
    for (std::size_t page = 0; page < count; ++page) {
        const std::size_t page_start = area.size();
        append(area, center);
        for (char c : std::string("Chapter heading ") + std::to_string(page + 1))
            area.push_back(static_cast<std::uint8_t>(c));
        area.push_back(0x0A);
        append(area, full);
        while (area.size() - page_start < kBytesPerPage) {
            for (int word = 0; word < 90; ++word) {
                seed = seed * 1103515245u + 12345u;
                const std::size_t length = 2 + (seed >> 16) % 8;
                const bool bold = word % 15 == 14;
                if (bold) area.insert(area.end(), {0xC3, 0x0C, 0xC3});
                for (std::size_t i = 0; i < length; ++i) {
                    area.push_back(static_cast<std::uint8_t>('a' + (seed >> i) % 26));
                }
                if (bold) area.insert(area.end(), {0xC4, 0x0C, 0xC4});
                area.push_back(' ');
            }
            area.push_back(0x0A);
        }
    }
    return decode_code_stream(area, {}, 0);
}

const Document& pages_cached(std::size_t count) {
    static std::map<std::size_t, Document> cache;
    auto it = cache.find(count);
    if (it == cache.end()) it = cache.emplace(count, pages(count)).first;
    return it->second;
}

EditorState editor_on(std::size_t page_count, std::uint16_t columns, std::uint16_t rows) {
    EditorState state;
    state.document = *blank_editor_document();
    state.document.document = pages_cached(page_count);
    state.terminal.term_width = columns;
    state.terminal.term_height = rows;
    state.theme = *theme_preset("amber");
    state.status = "Ready";
    state.cursor = state.document.document.elements.size() / 2;
    benchmark::DoNotOptimize(render_frame(state));
    return state;
}

void report(benchmark::State& state, std::vector<double>& times, std::size_t elements) {
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) {
        return times.empty() ? 0.0 : times[static_cast<std::size_t>(q * (times.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["elements"] = static_cast<double>(elements);
}

enum class Stroke { Type, Backspace, Down, PageDown, Undo };

KeyEvent key_of(Stroke stroke) {
    switch (stroke) {
        case Stroke::Type: return KeyEvent::chr(U'x');
        case Stroke::Backspace: return KeyEvent::key(KeyCode::Backspace);
        case Stroke::Down: return KeyEvent::key(KeyCode::Down);
        case Stroke::PageDown: return KeyEvent::key(KeyCode::PageDown);
        case Stroke::Undo: return KeyEvent::chr(U'z', kControl);
    }
    return KeyEvent::chr(U'x');
}

void keystroke(benchmark::State& state, Stroke stroke) {
    const auto page_count = static_cast<std::size_t>(state.range(0));
    const auto columns = static_cast<std::uint16_t>(state.range(1));
    const auto rows = static_cast<std::uint16_t>(state.range(2));
    EditorState editor = editor_on(page_count, columns, rows);
    const std::size_t middle = editor.cursor;
    const KeyEvent key = key_of(stroke);
    std::vector<double> times;
    for (auto _ : state) {
        if (stroke == Stroke::Undo) {
            state.PauseTiming();
            dispatch_key(editor, KeyEvent::chr(U'x'));
            state.ResumeTiming();
        }
        // Moves that reach the end start again from the middle.
        if ((stroke == Stroke::Down || stroke == Stroke::PageDown) &&
            editor.cursor + 20000 > editor.document.document.elements.size()) {
            editor.cursor = middle;
        }
        const auto start = std::chrono::steady_clock::now();
        dispatch_key(editor, key);
        auto frame = render_frame(editor);
        benchmark::DoNotOptimize(frame);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    report(state, times, editor.document.document.elements.size());
}

void BM_TypeMiddle(benchmark::State& state) { keystroke(state, Stroke::Type); }
void BM_Backspace(benchmark::State& state) { keystroke(state, Stroke::Backspace); }
void BM_Down(benchmark::State& state) { keystroke(state, Stroke::Down); }
void BM_PageDown(benchmark::State& state) { keystroke(state, Stroke::PageDown); }
void BM_UndoApart(benchmark::State& state) { keystroke(state, Stroke::Undo); }

void sizes(benchmark::internal::Benchmark* b) {
    for (int pages : {5, 50, 500}) {
        b->Args({pages, 80, 24});
        b->Args({pages, 200, 60});
    }
    b->ArgNames({"pages", "columns", "rows"})->Iterations(400)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_TypeMiddle)->Apply(sizes);
BENCHMARK(BM_Backspace)->Apply(sizes);
BENCHMARK(BM_Down)->Apply(sizes);
BENCHMARK(BM_PageDown)->Apply(sizes);
BENCHMARK(BM_UndoApart)->Apply([](benchmark::internal::Benchmark* b) {
    for (int pages : {5, 50, 500}) b->Args({pages, 80, 24});
    b->ArgNames({"pages", "columns", "rows"})->Iterations(50)->Unit(benchmark::kMicrosecond);
});

}  // namespace
}  // namespace vt
