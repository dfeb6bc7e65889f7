// What saving and recovery snapshots cost the editor on a long document
// (generated WP 5.1 files of paragraphs with bold words and soft returns,
// 1 and 20 MiB, and 100 MiB for saves, read from disk as the editor opens them):
//   BM_SaveInPlace    one typed character, then the save of Ctrl-S: save_ms
//                     is the save itself (encode, the backup and the new
//                     file written and synced), and saved_frame_ms the
//                     frame after it, the one that shows "Saved";
//                     check_ms the reading back of the written bytes on its
//                     own thread after that; copy_sync_ms writes the same
//                     bytes once with a sync, the yardstick of the save step.
//   BM_Snapshot       one typed character, then the recovery timer:
//                     start_ms is what the editor's own thread spends on
//                     it (the copy it hands over), written_ms the time until
//                     the snapshot is on disk.
//   BM_QuitSnapshot   one typed character, then the snapshot of quitting
//                     (written before the editor ends): quit_ms, with
//                     copy_sync_ms the same bytes written once.
// The generated files live in a temporary folder removed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "document/files/atomic_write.hpp"
#include "document/files/recovery_files.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "editor/files/save_document.hpp"
#include "editor/files/saved_file_check.hpp"
#include "editor/view/render_frame.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Paragraphs of about 300 characters with a bold word and a soft return.
Bytes generated_file(std::size_t size) {
    const ByteView blank = blank_ru51_bytes();
    Bytes file(blank.begin(), blank.end());
    file.reserve(size + 1024);
    std::mt19937 rng(5);
    while (file.size() < size) {
        for (int word = 0; word < 50; ++word) {
            if (word == 12) file.insert(file.end(), {0xC3, 0x0C, 0xC3});
            const int length = 2 + static_cast<int>(rng() % 8);
            for (int i = 0; i < length; ++i) file.push_back(static_cast<std::uint8_t>('a' + rng() % 26));
            if (word == 12) file.insert(file.end(), {0xC4, 0x0C, 0xC4});
            file.push_back(word == 30 ? 0x0D : ' ');
        }
        file.push_back(0x0A);
    }
    return file;
}

struct Folder {
    fs::path path;
    Folder() {
        char name[] = "/tmp/vt-bench-save-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

Folder& folder() {
    static Folder instance;
    return instance;
}

// A fresh copy of the generated file of that many MiB, as the editor's file.
fs::path document_file(std::size_t mib) {
    static std::map<std::size_t, Bytes> made;
    auto it = made.find(mib);
    if (it == made.end()) it = made.emplace(mib, generated_file(mib << 20)).first;
    const fs::path path = folder().path / ("doc-" + std::to_string(mib) + ".wp");
    fs::remove(path);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(it->second.data()), static_cast<std::streamsize>(it->second.size()));
    return path;
}

// The editor on the file, its first frame drawn.
EditorState editor_on(const fs::path& path) {
    EditorState state;
    state.document = load_editor_document(path).value();
    const FileBytes& bytes = state.document.file.bytes;
    state.disk_bytes = Bytes(bytes.begin(), bytes.end());
    state.disk_path = path;
    state.file_path = path;
    state.recovery_file = recovery_path(path);
    state.terminal.term_width = 80;
    state.terminal.term_height = 24;
    state.theme = *theme_preset("amber");
    state.status = "Ready";
    state.cursor = state.document.document.elements.size() / 2;
    benchmark::DoNotOptimize(render_frame(state));
    return state;
}

void type_in_middle(EditorState& state) {
    edit_insert_text(state, state.cursor, "x");
    open_document(state).modified = true;
    ++state.cursor;
    benchmark::DoNotOptimize(render_frame(state));
}

// The bytes written once with a sync, as a copy would.
double copy_sync_ms(const fs::path& path) {
    const Bytes bytes = [&] {
        Bytes out(fs::file_size(path));
        std::ifstream(path, std::ios::binary)
            .read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
        return out;
    }();
    const fs::path copy = folder().path / "copy.wp";
    const auto start = Clock::now();
    benchmark::DoNotOptimize(write_atomically(copy, bytes));
    const double took = ms_since(start);
    fs::remove(copy);
    return took;
}

void remove_companions() {
    for (const auto& entry : fs::directory_iterator(folder().path)) {
        if (entry.path().filename().string().starts_with(".")) fs::remove_all(entry.path());
    }
}

void BM_SaveInPlace(benchmark::State& bench) {
    const fs::path path = document_file(static_cast<std::size_t>(bench.range(0)));
    EditorState state = editor_on(path);
    double save = 0, frame = 0, check = 0, yardstick = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        remove_companions();
        type_in_middle(state);
        bench.ResumeTiming();
        auto start = Clock::now();
        save_in_place(state);
        save += ms_since(start);
        start = Clock::now();
        benchmark::DoNotOptimize(render_frame(state));
        frame += ms_since(start);
        if (!state.status.starts_with("Saved")) bench.SkipWithError(state.status.c_str());
        bench.PauseTiming();
        start = Clock::now();
        wait_for_saved_file_check(state);
        check += ms_since(start);
        if (!state.status.starts_with("Saved")) bench.SkipWithError(state.status.c_str());
        yardstick += copy_sync_ms(path);
        bench.ResumeTiming();
    }
    const auto n = static_cast<double>(bench.iterations());
    bench.counters["save_ms"] = save / n;
    bench.counters["saved_frame_ms"] = frame / n;
    bench.counters["check_ms"] = check / n;
    bench.counters["copy_sync_ms"] = yardstick / n;
}

void BM_Snapshot(benchmark::State& bench) {
    const fs::path path = document_file(static_cast<std::size_t>(bench.range(0)));
    EditorState state = editor_on(path);
    double started = 0, written = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        type_in_middle(state);
        bench.ResumeTiming();
        const auto start = Clock::now();
        start_recovery_snapshot(state);
        started += ms_since(start);
        wait_for_recovery_snapshot(state);
        written += ms_since(start);
    }
    const auto n = static_cast<double>(bench.iterations());
    bench.counters["start_ms"] = started / n;
    bench.counters["written_ms"] = written / n;
    remove_companions();
}

void BM_QuitSnapshot(benchmark::State& bench) {
    const fs::path path = document_file(static_cast<std::size_t>(bench.range(0)));
    EditorState state = editor_on(path);
    double quit = 0, yardstick = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        type_in_middle(state);
        bench.ResumeTiming();
        const auto start = Clock::now();
        write_recovery_snapshot(state);
        quit += ms_since(start);
        bench.PauseTiming();
        yardstick += copy_sync_ms(state.recovery_file);
        bench.ResumeTiming();
    }
    const auto n = static_cast<double>(bench.iterations());
    bench.counters["quit_ms"] = quit / n;
    bench.counters["copy_sync_ms"] = yardstick / n;
    remove_companions();
}

BENCHMARK(BM_SaveInPlace)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Snapshot)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_QuitSnapshot)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace vt
