// What one keystroke costs the editor, frame included (the status line with
// the cursor's page and place, so the page layout follows every edit): a
// character typed in the middle of the document, Backspace, Down and
// PageDown, each followed by the frame it causes, in the Reflow layout and
// in the Literal one (lines broken where the page breaks them), in
// documents of 5, 50 and 500 pages (about 3,000 characters a page, decoded
// from WP bytes: paragraphs with bold pairs, a centred heading on every
// page) at 80 x 24 and 200 x 60. Each benchmark
// reports the median and the 95th percentile of single keystrokes (p50_ms,
// p95_ms). The goal: p95 at most 16 ms at 500 pages and within 1.5 times
// the 5-page p95. Undo is reported apart: it encodes the whole document to
// decide the modified flag, which costs its length.
//
// The object cases put a screen full of equations (300 lines of them, one
// on every page besides) in the middle of the document and type and move
// there on each image backend, once every render is cached: the frame must
// keep the same goal with the render requests looking only at the objects
// near the view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "document/formatting/format_builders.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "editor/commands/dispatch_key.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/view/render_frame.hpp"
#include "editor/workers/raster_worker.hpp"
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

EditorState editor_on(std::size_t page_count, std::uint16_t columns, std::uint16_t rows, LayoutMode mode) {
    EditorState state;
    state.layout_mode = mode;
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

// Equations from a small set of sources (so that every render stays cached)
// on 300 lines in the middle and one on every page; the cursor on the first
// of the 300.
Document with_equations(std::size_t page_count, std::size_t& first_equation) {
    Document document = pages_cached(page_count);
    ElementStore& elements = document.elements;
    const auto equation = [](std::size_t n) {
        return Element(equation_kind(std::string("x_" + std::to_string(n % 24) + " = {a+b} over 2")));
    };
    const std::size_t length = elements.size();
    for (std::size_t page = page_count; page > 0; --page)
        elements.insert(page * length / (page_count + 1), equation(page));
    std::size_t at = elements.size() / 2;
    while (at < elements.size() && !std::holds_alternative<element_kind::Break>(elements[at].kind)) ++at;
    first_equation = ++at;
    std::vector<Element> screen;
    for (std::size_t n = 0; n < 300; ++n) {
        screen.push_back(equation(n));
        screen.push_back(Element(element_kind::Break{BreakKind::HardReturn}));
    }
    elements.insert(at, std::move(screen));
    return document;
}

// An editor on the equations with every render done: frames are drawn and
// the jobs they ask for served until no more are asked for.
EditorState editor_on_equations(std::size_t page_count, GraphicsBackend backend,
                                std::optional<RasterWorkerEnds>& ends) {
    EditorState state;
    state.document = *blank_editor_document();
    std::size_t first = 0;
    state.document.document = with_equations(page_count, first);
    state.terminal.term_width = 80;
    state.terminal.term_height = 24;
    state.terminal.graphics_backend = backend;
    state.terminal.pixel_source = PixelSource::CellReport;
    state.terminal.cell_width_px = 8;
    state.terminal.cell_height_px = 16;
    state.theme = *theme_preset("amber");
    state.status = "Ready";
    state.cursor = first;
    auto [worker, worker_ends] = make_raster_worker();
    state.raster_worker = std::move(worker);
    ends.emplace(std::move(worker_ends));
    for (int pass = 0; pass < 100; ++pass) {
        benchmark::DoNotOptimize(render_frame(state));
        serve_queued_raster_jobs(*ends);
        if (!poll_raster_results(state.raster_worker)) break;
        ++state.renders_version;
    }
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

void keystroke(benchmark::State& state, Stroke stroke, LayoutMode mode = LayoutMode::Reflow) {
    const auto page_count = static_cast<std::size_t>(state.range(0));
    const auto columns = static_cast<std::uint16_t>(state.range(1));
    const auto rows = static_cast<std::uint16_t>(state.range(2));
    EditorState editor = editor_on(page_count, columns, rows, mode);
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

// Typing on, or moving down through, the screen of equations.
void object_keystroke(benchmark::State& state, Stroke stroke) {
    const auto page_count = static_cast<std::size_t>(state.range(0));
    const auto backend = static_cast<GraphicsBackend>(state.range(1));
    std::optional<RasterWorkerEnds> ends;
    EditorState editor = editor_on_equations(page_count, backend, ends);
    const std::size_t first = editor.cursor;
    const KeyEvent key = key_of(stroke);
    std::vector<double> times;
    for (auto _ : state) {
        if (stroke == Stroke::Down && editor.cursor > first + 400) editor.cursor = first;
        const auto start = std::chrono::steady_clock::now();
        dispatch_key(editor, key);
        auto frame = render_frame(editor);
        benchmark::DoNotOptimize(frame);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        state.PauseTiming();
        serve_queued_raster_jobs(*ends);
        if (poll_raster_results(editor.raster_worker)) ++editor.renders_version;
        state.ResumeTiming();
    }
    report(state, times, editor.document.document.elements.size());
    state.counters["renders"] = static_cast<double>(editor.raster_worker.renders.size());
}

void BM_TypeMiddle(benchmark::State& state) { keystroke(state, Stroke::Type); }
void BM_Backspace(benchmark::State& state) { keystroke(state, Stroke::Backspace); }
void BM_Down(benchmark::State& state) { keystroke(state, Stroke::Down); }
void BM_PageDown(benchmark::State& state) { keystroke(state, Stroke::PageDown); }
void BM_UndoApart(benchmark::State& state) { keystroke(state, Stroke::Undo); }
void BM_TypeMiddleLiteral(benchmark::State& state) { keystroke(state, Stroke::Type, LayoutMode::Literal); }
void BM_BackspaceLiteral(benchmark::State& state) { keystroke(state, Stroke::Backspace, LayoutMode::Literal); }
void BM_DownLiteral(benchmark::State& state) { keystroke(state, Stroke::Down, LayoutMode::Literal); }
void BM_PageDownLiteral(benchmark::State& state) { keystroke(state, Stroke::PageDown, LayoutMode::Literal); }

void sizes(benchmark::internal::Benchmark* b) {
    for (int pages : {5, 50, 500}) {
        b->Args({pages, 80, 24});
        b->Args({pages, 200, 60});
    }
    b->ArgNames({"pages", "columns", "rows"})->Iterations(400)->Unit(benchmark::kMicrosecond);
}

void BM_TypeOnEquations(benchmark::State& state) { object_keystroke(state, Stroke::Type); }
void BM_DownThroughEquations(benchmark::State& state) { object_keystroke(state, Stroke::Down); }

void object_sizes(benchmark::internal::Benchmark* b) {
    for (int pages : {5, 500}) {
        for (GraphicsBackend backend : {GraphicsBackend::Kitty, GraphicsBackend::Sixel, GraphicsBackend::Braille}) {
            b->Args({pages, static_cast<int>(backend)});
        }
    }
    b->ArgNames({"pages", "backend"})->Iterations(200)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_TypeMiddle)->Apply(sizes);
BENCHMARK(BM_Backspace)->Apply(sizes);
BENCHMARK(BM_Down)->Apply(sizes);
BENCHMARK(BM_PageDown)->Apply(sizes);
BENCHMARK(BM_TypeOnEquations)->Apply(object_sizes);
BENCHMARK(BM_DownThroughEquations)->Apply(object_sizes);
BENCHMARK(BM_TypeMiddleLiteral)->Apply(sizes);
BENCHMARK(BM_BackspaceLiteral)->Apply(sizes);
BENCHMARK(BM_DownLiteral)->Apply(sizes);
BENCHMARK(BM_PageDownLiteral)->Apply(sizes);
BENCHMARK(BM_UndoApart)->Apply([](benchmark::internal::Benchmark* b) {
    for (int pages : {5, 50, 500}) b->Args({pages, 80, 24});
    b->ArgNames({"pages", "columns", "rows"})->Iterations(50)->Unit(benchmark::kMicrosecond);
});

}  // namespace
}  // namespace vt
