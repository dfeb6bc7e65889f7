// Speed of the LaTeX writer on a long document: paragraphs of ASCII text
// with some accented letters, attributes, soft returns and a footnote in
// every paragraph (each note is exported as a nested document).
#include <benchmark/benchmark.h>

#include <string>

#include "document/model/document.hpp"
#include "export/latex/export_latex.hpp"

namespace vt {
namespace {

Document long_document(std::size_t paragraphs) {
    Document document;
    auto& elements = document.elements;
    const std::string words = "Sluwe Sjaantje sloeg de slome slager met een # en 50% korting ";
    for (std::size_t p = 0; p < paragraphs; ++p) {
        elements.emplace_back(element_kind::Attribute{true, 9, 12});
        for (char c : words) elements.emplace_back(char_kind(static_cast<unsigned char>(c)));
        elements.emplace_back(char_kind(U'\u00E9'));
        elements.emplace_back(break_kind(BreakKind::SoftReturn));
        elements.emplace_back(element_kind::Attribute{false, 9, 12});
        Subdocument note;
        note.kind = SubdocumentKind::Footnote;
        note.note_number = static_cast<std::uint16_t>(p);
        for (char c : std::string("a note"))
            note.document.elements.emplace_back(char_kind(static_cast<unsigned char>(c)));
        elements.emplace_back(subdocument_kind(std::move(note)));
        elements.emplace_back(break_kind(BreakKind::HardReturn));
    }
    return document;
}

void BM_ExportLatex(benchmark::State& state) {
    const Document document = long_document(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = export_latex(document);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["elements"] = static_cast<double>(document.elements.size());
}
BENCHMARK(BM_ExportLatex)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
