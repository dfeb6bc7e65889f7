// PDF export: the whole typesetting run with the real lualatex, and the same with
// a stub lualatex that only copies a fixed PDF, and the stub's own run. The
// program's own share of a real run (LaTeX export, folder work, starting
// and waiting for the child, copy-out, clean-up) is the stub export less
// the stub's own run; it should stay under 5% of the real run.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/model/document.hpp"
#include "export/process/run_with_limit.hpp"
#include "export/process/typeset_pdf.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kBenchLimit{600000};

// Twenty paragraphs of text with attributes, an equation and a footnote.
Document sample_document() {
    Document document;
    auto& elements = document.elements;
    const std::string words = "The quick brown fox jumps over the lazy dog, 50% of the time & more. ";
    for (std::size_t p = 0; p < 20; ++p) {
        elements.emplace_back(element_kind::Attribute{true, 9, 12});
        for (char c : words) elements.emplace_back(char_kind(static_cast<unsigned char>(c)));
        elements.emplace_back(element_kind::Attribute{false, 9, 12});
        for (int k = 0; k < 4; ++k) {
            for (char c : words) elements.emplace_back(char_kind(static_cast<unsigned char>(c)));
        }
        Subdocument note;
        note.kind = SubdocumentKind::Footnote;
        note.note_number = static_cast<std::uint16_t>(p + 1);
        for (char c : std::string("a note"))
            note.document.elements.emplace_back(char_kind(static_cast<unsigned char>(c)));
        elements.emplace_back(subdocument_kind(std::move(note)));
        elements.emplace_back(break_kind(BreakKind::HardReturn));
    }
    return document;
}

// A private folder for outputs and the stub, removed at exit.
class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "vt-bench-pdf-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

const fs::path& bench_folder() {
    static const BenchFolder folder;
    return folder.path();
}

// The PDF the stub copies: the real run's output when there is one.
fs::path fixed_pdf() {
    const fs::path real = bench_folder() / "real.pdf";
    if (fs::exists(real)) return real;
    const fs::path dummy = bench_folder() / "dummy.pdf";
    std::ofstream(dummy) << "%PDF-1.4\n" << std::string(40000, 'x') << "\n%%EOF\n";
    return dummy;
}

// Puts a lualatex that copies the fixed PDF first on PATH.
void install_stub() {
    const fs::path stubs = bench_folder() / "stubs";
    fs::create_directories(stubs);
    const fs::path script = stubs / "lualatex";
    std::ofstream(script) << "#!/bin/sh\ncp '" << fixed_pdf().native() << "' \"$5/document.pdf\"\n";
    ::chmod(script.c_str(), 0755);
    static const std::string original = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (stubs.native() + ":" + original).c_str(), 1);
}

void remove_stub() {
    std::error_code ignored;
    fs::remove_all(bench_folder() / "stubs", ignored);
}

void BM_ExportPdfRealLualatex(benchmark::State& state) {
    remove_stub();
    const Document document = sample_document();
    for (auto _ : state) {
        // A generous limit: a loaded machine must not end the measurement.
        auto result = typeset_pdf(document, bench_folder() / "real.pdf", CancelFlag(), ToolLimits{.lualatex = kBenchLimit});
        if (!result) state.SkipWithError(result.error().message().c_str());
    }
}
BENCHMARK(BM_ExportPdfRealLualatex)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportPdfStubLualatex(benchmark::State& state) {
    install_stub();
    const Document document = sample_document();
    for (auto _ : state) {
        auto result = typeset_pdf(document, bench_folder() / "stub.pdf", CancelFlag(), ToolLimits{.lualatex = kBenchLimit});
        if (!result) state.SkipWithError(result.error().message().c_str());
    }
    state.counters["pdf_bytes"] = static_cast<double>(fs::file_size(bench_folder() / "stub.pdf"));
}
BENCHMARK(BM_ExportPdfStubLualatex)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stub's own run through the runner, to subtract from the stub export.
void BM_StubLualatexAlone(benchmark::State& state) {
    install_stub();
    const fs::path work = bench_folder() / "alone";
    fs::create_directories(work);
    for (auto _ : state) {
        auto result = run_with_limit(ChildCommand("lualatex").arg("-").arg("-").arg("-").arg("-").arg(work.native()),
                                     kLualatexLimit, CancelFlag());
        if (!result) state.SkipWithError(result.error().message.c_str());
    }
}
BENCHMARK(BM_StubLualatexAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vt
