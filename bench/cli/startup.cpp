// What every command pays before it does anything: whole runs of the
// program in fresh processes, `--version` and `inspect` of a small file
// (the font folders are scanned and the built-in faces checked first, for
// every subcommand). The counter gives the child's processor time, which a
// busy machine's wall time hides.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/model/edits.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/file/blank_file.hpp"

namespace {

namespace fs = std::filesystem;

fs::path program() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "velloc-tessaron"; }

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

double run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed with status %d\n", arguments[0].c_str(), status);
        std::exit(1);
    }
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void run_command(benchmark::State& state, const std::vector<std::string>& arguments) {
    double cpu = 0;
    for (auto _ : state) cpu += run(arguments);
    state.counters["child_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

void BM_Version(benchmark::State& state) { run_command(state, {program().string(), "--version"}); }
BENCHMARK(BM_Version)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_InspectSmallFile(benchmark::State& state) {
    run_command(state, {program().string(), "inspect", small_file().string()});
}
BENCHMARK(BM_InspectSmallFile)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: a process that does nothing.
void BM_True(benchmark::State& state) { run_command(state, {"/bin/true"}); }
BENCHMARK(BM_True)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
