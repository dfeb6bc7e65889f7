// What a user waits for when opening and saving a WP 5.1 document: whole
// runs in fresh processes (cold memory), each reading a generated file of
// 1, 10 or 100 MiB from disk, the write and its sync included.
//
// The generated files live in a temporary folder that is removed at the end.
// Each benchmark starts a child process per iteration:
//   open             read, parse and decode (this program's child mode)
//   save_unchanged   open, then save under a new name (Unicode policy)
//   save_one_edit    open, insert one character in the middle, then save
//   verify_roundtrip the program's own verify-roundtrip subcommand
//   copy_sync        dd copying the file with a final fsync: the yardstick
// The counters give MB/s of the file (wall time), the child's peak memory
// (MiB), its memory per byte of file and its processor time.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../support/bench_options.hpp"
#include "../support/run_child.hpp"
#include "document/files/save_with_backup.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/model/edits.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"

namespace {

using namespace vt;
namespace fs = std::filesystem;

// Paragraphs of about 300 characters, each with a bold pair and a hard
// return; every fourth a margin code, every tenth a WPU8 text record and an
// extended character.
Bytes generated_file(std::size_t size) {
    const ByteView blank = blank_ru51_bytes();
    Bytes file(blank.begin(), blank.end());
    file.reserve(size + 4096);
    std::mt19937 rng(11);
    const Bytes margins = format_function_code(format_kind::LeftRightMargins{900, 1200})->raw;
    const Bytes wpu8 = write_wpu8(1, "\u4E2D\u6587\u6587\u672C \u20AC \u0416\u0438\u0437\u043D\u044C").value();
    for (std::size_t paragraph = 0; file.size() < size; ++paragraph) {
        for (int word = 0; word < 50; ++word) {
            const int len = 2 + static_cast<int>(rng() % 8);
            for (int i = 0; i < len; ++i) file.push_back(static_cast<std::uint8_t>('a' + rng() % 26));
            file.push_back(' ');
            if (word == 20) file.insert(file.end(), {0xC3, 0x0C, 0xC3});
            if (word == 23) file.insert(file.end(), {0xC4, 0x0C, 0xC4});
        }
        if (paragraph % 4 == 0) file.insert(file.end(), margins.begin(), margins.end());
        if (paragraph % 10 == 0) {
            file.insert(file.end(), wpu8.begin(), wpu8.end());
            file.insert(file.end(), {0xC0, 0x29, 0x01, 0xC0});
        }
        file.push_back(0x0A);
    }
    return file;
}

Bytes read_all(const fs::path& path) {
    Bytes bytes(fs::file_size(path));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The children: each does one whole task and exits 0 on success.
int child_main(const std::string& mode, const fs::path& input, const fs::path& output) {
    auto file = parse_wp_file(read_all(input));
    if (!file) return 2;
    auto document = decode_document(*file);
    if (!document) return 3;
    if (mode == "open") return document->elements.size() > 0 ? 0 : 4;
    if (mode == "save_one_edit") insert_text(*document, document->elements.size() / 2, "x");
    auto saved = encode_for_save(*document, std::move(*file), SavePolicy::UnicodeAndOriginals);
    if (!saved) return 5;
    // As save-copy does: the document shares the file's buffer, so it goes
    // first and the buffer is handed over rather than copied.
    *document = Document{};
    const Bytes bytes = wp_file_bytes(std::move(*saved));
    if (!save_with_backup(output, bytes, std::nullopt)) return 6;
    return 0;
}

struct Files {
    fs::path folder;
    fs::path self;
    fs::path program;
    Files() {
        char name[] = "/tmp/vt-bench-XXXXXX";
        folder = ::mkdtemp(name);
        self = fs::read_symlink("/proc/self/exe");
        program = vt::bench::program_path();
    }
    ~Files() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path input(std::size_t mib) {
        const fs::path path = folder / ("generated-" + std::to_string(mib) + ".wp");
        if (!fs::exists(path)) {
            const Bytes bytes = generated_file(mib << 20);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        return path;
    }
};

Files& files() {
    static Files instance;
    return instance;
}

using vt::bench::ChildUsage;
using vt::bench::run_child;

void run_whole(benchmark::State& state, const std::string& task) {
    const auto mib = static_cast<std::size_t>(state.range(0));
    const fs::path input = files().input(mib);
    const fs::path output = files().folder / "saved.wp";
    const auto file_size = static_cast<double>(fs::file_size(input));
    ChildUsage used;
    double cpu_ms = 0;
    for (auto _ : state) {
        fs::remove(output);
        if (task == "copy_sync") {
            used = run_child(
                {"/usr/bin/dd", "if=" + input.string(), "of=" + output.string(), "bs=4M", "conv=fsync", "status=none"});
        } else if (task == "verify_roundtrip") {
            used = run_child({files().program.string(), "verify-roundtrip", input.string()});
        } else {
            used = run_child({files().self.string(), "--child", task, input.string(), output.string()});
        }
        cpu_ms += used.cpu_ms;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file_size));
    state.counters["peak_MiB"] = static_cast<double>(used.peak_kib) / 1024.0;
    state.counters["peak_bytes_per_file_byte"] = static_cast<double>(used.peak_kib) * 1024.0 / file_size;
    // The child's own processor time: what a busy machine's wall time hides.
    state.counters["child_cpu_ms"] = cpu_ms / static_cast<double>(state.iterations());
}

void register_all() {
    for (const char* task : {"copy_sync", "open", "save_unchanged", "save_one_edit", "verify_roundtrip"}) {
        for (const int mib : {1, 10, 100}) {
            auto* b = benchmark::RegisterBenchmark((std::string("BM_Whole/") + task).c_str(),
                                                   [task](benchmark::State& s) { run_whole(s, task); });
            b->Arg(mib)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(mib >= 100 ? 3 : 5);
        }
    }
}

// The same steps in this process with warm memory: what decoding and
// encoding cost on their own, without the first touch of fresh pages.
void BM_WarmOpen(benchmark::State& state) {
    const Bytes bytes = generated_file(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        auto file = parse_wp_file(bytes);
        auto document = decode_document(*file);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_WarmSave(benchmark::State& state) {
    const Bytes bytes = generated_file(static_cast<std::size_t>(state.range(0)) << 20);
    const WpFile file = parse_wp_file(bytes).value();
    Document document = decode_document(file).value();
    if (state.range(1) != 0) insert_text(document, document.elements.size() / 2, "x");
    for (auto _ : state) {
        auto saved = encode_for_save(document, file, SavePolicy::UnicodeAndOriginals);
        Bytes out = wp_file_bytes(*saved);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return child_main(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
        // For profiling by hand: the generated file of argv[2] MiB.
        const Bytes bytes = generated_file(std::stoul(argv[2]) << 20);
        std::ofstream(argv[3], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return 0;
    }
    // The whole runs first, while this process is small: a child's peak
    // memory counts the pages it shares with this process until it starts
    // the program.
    register_all();
    benchmark::RegisterBenchmark("BM_WarmOpen", BM_WarmOpen)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
    // Second argument: 0 unchanged, 1 after one inserted character.
    benchmark::RegisterBenchmark("BM_WarmSave", BM_WarmSave)
        ->Args({1, 0})
        ->Args({10, 0})
        ->Args({10, 1})
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
