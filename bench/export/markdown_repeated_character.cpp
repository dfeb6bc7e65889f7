// Importing Markdown that is one character repeated, as opening a file does:
// whole processes of the release program on files of one character over and
// over (dollar signs, carriage returns, NULs, tabs and the like), beside
// cmark on the same files, and the program's save-copy of each back to
// Markdown (import and export).
//
// For each input it prints the program's median wall time and peak resident
// memory for `inspect FILE.md` and for `save-copy FILE.md OUT.md`, its peak
// above its peak on a one-line file per byte of input, and cmark's peak.
// The goal it is read against: at most 40 bytes a byte above the one-line
// file's peak.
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

constexpr const char* kHelp = R"(usage: bench_markdown_repeated_character [options]

Writes Markdown files of one character repeated and times
`velloc-tessaron inspect FILE` and `velloc-tessaron save-copy FILE OUT.md`
(release build, whole processes) and `cmark FILE` on each, printing medians
of wall time and peak memory and the program's bytes of peak memory a byte
of input above its peak on a one-line file.

  --mib=N           input size in MiB (default 10)
  --only=LIST       only these inputs, comma separated, named as printed
  --runs=N          runs of each command on each file (default 1)
  --program=PATH    the program to time (default: the build's own)
  --cmark=PATH      the yardstick (default: cmark on PATH)
)";

struct Input {
    std::string name;
    std::string unit;  // repeated to the size
};

// The inputs: those found costly, and plain text and line feeds to compare.
const std::vector<Input> kInputs = {
    {"$", "$"},        {"CR", "\r"},     {"NUL", std::string(1, '\0')}, {"TAB", "\t"}, {"DEL", "\x7f"},
    {"SOH", "\x01"},   {"e-acute", "\xc3\xa9"}, {"CJK", "\xe4\xb8\xad"}, {"LF", "\n"},  {"CRLF", "\r\n"},
    {"*", "*"},        {"a", "a"},
};

struct Options {
    double mib = 10;
    std::vector<std::string> only;
    int runs = 1;
    std::string program;
    std::string cmark = "cmark";
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    options.program = vt::bench::program_path();
    const bool read = vt::bench::read_arguments(argc, argv, kHelp, [&](std::string_view arg) {
        std::string value;
        if (take_value(arg, "--mib", value)) {
            options.mib = std::strtod(value.c_str(), nullptr);
        } else if (take_value(arg, "--only", value)) {
            options.only = vt::bench::split_list(value);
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
    if (options.runs < 1 || !(options.mib > 0)) return std::nullopt;
    return options;
}

using Run = vt::bench::MedianUsage;

// The medians over the runs, with `remove_before` removed ahead of each (an
// output the command must not find).
Run measure(const std::vector<std::string>& arguments, int runs, const fs::path& remove_before = {}) {
    // The program notes on standard error that Markdown is lossy.
    return vt::bench::median_usage(arguments, runs, vt::bench::ChildErrors::Dropped, [&] {
        if (!remove_before.empty()) fs::remove(remove_before);
    });
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = vt::bench::options_or_usage(parse_options(argc, argv), kHelp);
    const fs::path folder = fs::temp_directory_path() / ("vt-repeated-character-" + std::to_string(::getpid()));
    fs::create_directories(folder);

    const fs::path one_line = folder / "one-line.md";
    const std::string line = "A line of text.\n";
    vt::bench::write_file(one_line, line.data(), line.size());
    const fs::path copy = folder / "copy.md";
    const Run base = measure({options.program, "inspect", one_line.string()}, options.runs);
    const Run base_copy =
        measure({options.program, "save-copy", one_line.string(), copy.string()}, options.runs, copy);
    std::printf("program %s, cmark %s, %.1f MiB inputs, medians of %d runs\n", options.program.c_str(),
                options.cmark.c_str(), options.mib, options.runs);
    std::printf("one-line file: inspect peak %.0f KiB, save-copy peak %.0f KiB\n\n", base.peak_kib,
                base_copy.peak_kib);
    std::printf("%8s | %8s %10s %11s | %8s %10s %11s | %10s\n", "input", "inspect", "peak KiB", "B/byte>base",
                "save-cp", "peak KiB", "B/byte>base", "cmark KiB");
    std::printf("%8s | %8s %10s %11s | %8s %10s %11s | %10s\n", "", "wall s", "", "(goal <=40)", "wall s", "", "",
                "");
    const auto target = static_cast<std::size_t>(options.mib * 1024 * 1024);
    for (const Input& input : kInputs) {
        if (!options.only.empty() && std::find(options.only.begin(), options.only.end(), input.name) == options.only.end())
            continue;
        std::string text;
        text.reserve(target + input.unit.size());
        while (text.size() < target) text += input.unit;
        const fs::path file = folder / "repeated.md";
        vt::bench::write_file(file, text.data(), text.size());
        const double bytes = static_cast<double>(text.size());
        const Run imported = measure({options.program, "inspect", file.string()}, options.runs);
        const Run copied = measure({options.program, "save-copy", file.string(), copy.string()}, options.runs, copy);
        const Run yardstick = measure({options.cmark, file.string()}, options.runs);
        std::printf("%8s | %8.2f %10.0f %11.1f | %8.2f %10.0f %11.1f | %10.0f\n", input.name.c_str(), imported.wall_s,
                    imported.peak_kib, (imported.peak_kib - base.peak_kib) * 1024 / bytes, copied.wall_s,
                    copied.peak_kib, (copied.peak_kib - base_copy.peak_kib) * 1024 / bytes, yardstick.peak_kib);
        std::fflush(stdout);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
