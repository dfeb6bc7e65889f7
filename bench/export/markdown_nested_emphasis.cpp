// Importing pathological Markdown, as opening a file does: whole processes
// of the release program (`inspect FILE.md`, which opens the file and
// reports on it) on emphasis nested as deep as the text allows, n asterisks,
// "a" and n asterisks, beside cmark on the same files.
//
// For each size it prints the program's and cmark's median wall and
// processor times and peak resident memory over the runs, the program's
// peak above its peak on a one-line file per byte of input, and the
// program's time as a multiple of cmark's. The goals it is read against:
// at most 40 bytes a byte above the one-line file's peak, and at most three
// times cmark's time.
//
// Run with --help for the options. Not a test: it judges nothing.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../support/editor_pty.hpp"
#include "../support/bench_options.hpp"
#include "../support/run_child.hpp"

namespace {

namespace fs = std::filesystem;
using vt::bench::take_value;

constexpr const char* kHelp = R"(usage: bench_markdown_nested_emphasis [options]

Writes Markdown files of n asterisks, "a" and n asterisks and times
`velloc-tessaron inspect FILE` (release build, whole processes) and
`cmark FILE` on each, printing medians of wall and processor time, peak
memory, the program's bytes of peak memory a byte of input above its peak
on a one-line file, and its time as a multiple of cmark's.

  --sizes=A,B,...   input sizes in MB of 10^6 bytes (default 2,10)
  --runs=N          runs of each command on each file (default 3)
  --program=PATH    the program to time (default: the build's own)
  --cmark=PATH      the yardstick (default: cmark on PATH)
)";

struct Options {
    std::vector<double> sizes_mb = {2, 10};
    int runs = 3;
    std::string program;
    std::string cmark = "cmark";
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    options.program = vt::bench::program_path();
    const bool read = vt::bench::read_arguments(argc, argv, kHelp, [&](std::string_view arg) {
        std::string value;
        if (take_value(arg, "--sizes", value)) {
            options.sizes_mb.clear();
            for (const std::string& size : vt::bench::split_list(value)) {
                options.sizes_mb.push_back(std::strtod(size.c_str(), nullptr));
            }
        } else if (take_value(arg, "--runs", value)) {
            options.runs = std::atoi(value.c_str());
        } else if (take_value(arg, "--program", value)) {
            options.program = value;
        } else if (take_value(arg, "--cmark", value)) {
            options.cmark = value;
        } else {
            return false;
        }
        return true;
    });
    if (!read) return std::nullopt;
    if (options.runs < 1 || options.sizes_mb.empty()) return std::nullopt;
    for (const double size : options.sizes_mb) {
        if (!(size > 0)) return std::nullopt;
    }
    return options;
}

using Run = vt::bench::MedianUsage;

// The medians of each figure over the runs.
Run measure(const std::vector<std::string>& arguments, int runs) {
    // `inspect` of Markdown notes on standard error that Markdown is lossy.
    return vt::bench::median_usage(arguments, runs, vt::bench::ChildErrors::Dropped, [] {});
}

// Written and synced, as a file a user opens has long been on the disk.
void write_file(const fs::path& path, const std::string& text) {
    vt::bench::write_file(path, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = vt::bench::options_or_usage(parse_options(argc, argv), kHelp);
    const fs::path folder = fs::temp_directory_path() / ("vt-nested-emphasis-" + std::to_string(::getpid()));
    fs::create_directories(folder);

    const fs::path one_line = folder / "one-line.md";
    write_file(one_line, "A line of text.\n");
    const Run base = measure({options.program, "inspect", one_line.string()}, options.runs);
    std::printf("program %s, cmark %s, medians of %d runs\n", options.program.c_str(), options.cmark.c_str(),
                options.runs);
    std::printf("one-line file: program %.3f s wall, %.3f s cpu, peak %.0f KiB\n\n", base.wall_s, base.cpu_s,
                base.peak_kib);
    std::printf("%10s | %9s %9s %10s %11s | %9s %9s %10s | %10s %10s\n", "input", "wall s", "cpu s", "peak KiB",
                "B/byte>base", "cmark s", "cpu s", "peak KiB", "x cmark", "x cmark");
    std::printf("%10s | %9s %9s %10s %11s | %9s %9s %10s | %10s %10s\n", "", "", "", "", "(goal <=40)", "", "", "",
                "wall", "cpu");
    for (const double size_mb : options.sizes_mb) {
        const auto bytes = static_cast<std::size_t>(size_mb * 1e6);
        const std::size_t half = bytes > 1 ? (bytes - 1) / 2 : 0;
        const fs::path file = folder / "nested.md";
        write_file(file, std::string(half, '*') + "a" + std::string(half, '*'));
        const std::size_t length = 2 * half + 1;
        const Run program = measure({options.program, "inspect", file.string()}, options.runs);
        const Run yardstick = measure({options.cmark, file.string()}, options.runs);
        const double per_byte = (program.peak_kib - base.peak_kib) * 1024 / static_cast<double>(length);
        std::printf("%8.1f MB | %9.3f %9.3f %10.0f %11.1f | %9.3f %9.3f %10.0f | %10.2f %10.2f\n",
                    static_cast<double>(length) / 1e6, program.wall_s, program.cpu_s, program.peak_kib, per_byte,
                    yardstick.wall_s, yardstick.cpu_s, yardstick.peak_kib, program.wall_s / yardstick.wall_s,
                    program.cpu_s / yardstick.cpu_s);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
