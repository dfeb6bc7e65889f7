// What every command pays before it does anything: whole runs of the
// program in fresh processes, `--version` and `inspect` of a small file
// (the font folders are scanned and the built-in faces checked first, for
// every subcommand). The counter gives the child's processor time, which a
// busy machine's wall time hides.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/bench_options.hpp"
#include "../support/run_child.hpp"
#include "document/model/edits.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/file/blank_file.hpp"

namespace {

namespace fs = std::filesystem;

// A one-page document written next to the benchmark's temporary files.
fs::path small_file() {
    static const fs::path path = [] {
        vt::Document document;
        for (int i = 0; i < 40; ++i) vt::insert_text(document, document.elements.size(), "A line of plain text.\n");
        vt::WpFile file = vt::blank_ru51_file();
        (void)vt::set_document_area(file, vt::encode_elements(document.elements, vt::SavePolicy::NativeOnly).value());
        const vt::Bytes bytes = vt::wp_file_bytes(file);
        const fs::path p = fs::temp_directory_path() / ("vt-startup-" + std::to_string(::getpid()) + ".wp");
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::atexit([] {
            std::error_code ignored;
            fs::remove(fs::temp_directory_path() / ("vt-startup-" + std::to_string(::getpid()) + ".wp"), ignored);
        });
        return p;
    }();
    return path;
}

void run_command(benchmark::State& state, const std::vector<std::string>& arguments) {
    double cpu = 0;
    for (auto _ : state) cpu += vt::bench::run_child(arguments).cpu_ms;
    state.counters["child_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

void BM_Version(benchmark::State& state) { run_command(state, {vt::bench::program_path().string(), "--version"}); }
BENCHMARK(BM_Version)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_InspectSmallFile(benchmark::State& state) {
    run_command(state, {vt::bench::program_path().string(), "inspect", small_file().string()});
}
BENCHMARK(BM_InspectSmallFile)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: a process that does nothing.
void BM_True(benchmark::State& state) { run_command(state, {"/bin/true"}); }
BENCHMARK(BM_True)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
