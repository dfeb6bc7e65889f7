// Speed of Markdown import and export.
//   hostile/<shape>   one MiB of a shape that made the plain closer search
//                     quadratic (openers whose closers never come, or come
//                     only escaped), and runs of "$", backticks and "*";
//                     each must stay well under a second
//   import/<MiB>      an ordinary document: headings, paragraphs with
//                     emphasis, links, code spans and inline math, code and
//                     math fences; 1, 5 and 10 MiB show whether the cost
//                     grows linearly
// Imports start from bytes the document keeps, as opening a file does.
//   export/<MiB>      the same documents written back as Markdown
// The counters give MB/s of the Markdown text, and what the element store
// holds for each of its bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "export/markdown/markdown_export.hpp"
#include "export/markdown/markdown_import.hpp"

namespace vt {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

std::string repeated(std::string_view unit, std::size_t size) {
    std::string text;
    text.reserve(size + unit.size());
    while (text.size() < size) text += unit;
    return text;
}

// Imported as a file is: from bytes the document keeps.
void time_import(benchmark::State& state, const std::string& text) {
    const PlainSource bytes = std::make_shared<const Bytes>(text.begin(), text.end());
    std::size_t elements = 0;
    std::size_t held = 0;
    for (auto _ : state) {
        const Document document = import_markdown(bytes);
        elements = document.elements.size();
        held = document.elements.held_bytes();
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["elements"] = static_cast<double>(elements);
    // What the element store holds for each byte of Markdown, the text it
    // keeps a byte a character aside.
    state.counters["store_bytes_per_byte"] = static_cast<double>(held) / static_cast<double>(std::max<std::size_t>(1, text.size()));
}

struct Shape {
    const char* name;
    const char* unit;
    const char* first = "";  // before the runs: keeps a run of backticks from opening a fence
};

const Shape kShapes[] = {
    {"brackets", "["},
    {"parentheses_math", "\\("},
    {"bracket_math", "\\[a"},
    {"underline", "<u>"},
    {"escaped_underline_closers", "<u>a\\</u>"},
    {"escaped_bold_closers", "**a\\**"},
    {"links_without_parenthesis", "[a](b"},
    {"dollars", "$"},
    {"backticks", "`", "x"},
    {"stars", "*"},
};

void BM_ImportHostile(benchmark::State& state) {
    const Shape& shape = kShapes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(shape.name);
    const std::string text = shape.first + repeated(shape.unit, kMiB);
    time_import(state, text);
}
BENCHMARK(BM_ImportHostile)->DenseRange(0, std::size(kShapes) - 1)->Unit(benchmark::kMillisecond);

// Paragraphs of ordinary prose with the usual Markdown in them.
std::string ordinary_markdown(std::size_t size) {
    std::mt19937 random(5);
    const std::vector<std::string> words = {"the",       "quick",      "brown",       "fox",    "jumps",
                                            "over",      "lazy",       "dog",         "Velloc", "Tessaron",
                                            "caf\u00e9", "na\u00efve", "\u65e5\u672c"};
    const std::vector<std::string> inline_pieces = {"*italic words*",
                                                    "**bold words**",
                                                    "<u>underlined</u>",
                                                    "[a link](https://example.org/x)",
                                                    "`code span`",
                                                    "$x^2 + y^2$",
                                                    "\\*escaped\\*",
                                                    "50\\% off",
                                                    "a_b",
                                                    "price $5"};
    std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
    std::uniform_int_distribution<std::size_t> piece(0, inline_pieces.size() - 1);
    std::uniform_int_distribution<int> chance(0, 99);
    std::string text;
    text.reserve(size + 4096);
    std::size_t paragraph = 0;
    while (text.size() < size) {
        if (paragraph % 20 == 0) text += "## Section " + std::to_string(paragraph / 20) + "\n\n";
        for (int line = 0; line < 4; ++line) {
            for (int w = 0; w < 12; ++w) {
                text += chance(random) < 10 ? inline_pieces[piece(random)] : words[word(random)];
                text += ' ';
            }
            text += '\n';
        }
        text += '\n';
        if (paragraph % 15 == 7) text += "```\nint main() { return 0; }\n```\n\n";
        if (paragraph % 25 == 11) text += "```math\n\\frac{a}{b} + \\sqrt{c}\n```\n\n";
        ++paragraph;
    }
    return text;
}

void BM_ImportOrdinary(benchmark::State& state) {
    const std::string text = ordinary_markdown(static_cast<std::size_t>(state.range(0)) * kMiB);
    time_import(state, text);
}
BENCHMARK(BM_ImportOrdinary)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_ExportOrdinary(benchmark::State& state) {
    const Document document = import_markdown(ordinary_markdown(static_cast<std::size_t>(state.range(0)) * kMiB));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = export_markdown(document);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["elements"] = static_cast<double>(document.elements.size());
}
BENCHMARK(BM_ExportOrdinary)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
