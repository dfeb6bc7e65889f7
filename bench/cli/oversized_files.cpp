// Files larger than the memory there is, as a container or `ulimit -v` caps
// it: whole processes of the release program under an address-space limit
// on sparse files that claim gigabytes (a WP 5.1 header and zeros, "# sparse"
// and NULs), and on a file of repeated dollar signs that passes the check
// but costs more than the limit gives. For each it prints the exit status,
// the wall time, the peak resident memory and the last line of standard
// error. The goals it is read against: status 1 with a one-line message,
// within 60 seconds, below 2 GB; never an abort (status 134).
//
// Run with --help for the options. Not a test: it judges nothing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "document/wp5/file/blank_file.hpp"
#include "../support/bench_options.hpp"
#include "../support/run_child.hpp"

namespace {

namespace fs = std::filesystem;
using vt::bench::median;
using vt::bench::take_value;

constexpr const char* kHelp = R"(usage: bench_oversized_files [options]

Runs velloc-tessaron (release build) under an address-space limit on sparse
files and prints each run's status, wall time, peak memory and message.

  --limit-gib=N     the address-space limit (default 8)
  --size-gib=N      the sparse files' size (default 4)
  --program=PATH    the program (default: the build's own)
)";

struct Options {
    double limit_gib = 8;
    double size_gib = 4;
    std::string program;
};

void write_sparse(const fs::path& path, std::string_view start, std::uintmax_t size) {
    std::ofstream(path, std::ios::binary).write(start.data(), static_cast<std::streamsize>(start.size()));
    fs::resize_file(path, size);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    options.program = vt::bench::program_path();
    const bool read = vt::bench::read_arguments(argc, argv, kHelp, [&](std::string_view arg) {
        std::string value;
        if (take_value(arg, "--limit-gib", value)) {
            options.limit_gib = std::strtod(value.c_str(), nullptr);
        } else if (take_value(arg, "--size-gib", value)) {
            options.size_gib = std::strtod(value.c_str(), nullptr);
        } else if (take_value(arg, "--program", value)) {
            options.program = value;
        } else {
            return false;
        }
        return true;
    });
    if (!read) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const fs::path folder = fs::temp_directory_path() / ("vt-oversized-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto gib = [](double n) { return static_cast<std::uint64_t>(n * 1024 * 1024 * 1024); };
    const vt::ByteView blank = vt::blank_ru51_bytes();
    write_sparse(folder / "sparse.wp", std::string_view(reinterpret_cast<const char*>(blank.data()), blank.size()),
                 gib(options.size_gib));
    write_sparse(folder / "sparse.md", "# sparse\n", gib(options.size_gib));
    // Passes the check under a tight limit, then costs more than it gives.
    const std::string dollars(16u << 20, '$');
    std::ofstream(folder / "dollars.md", std::ios::binary).write(dollars.data(), static_cast<std::streamsize>(dollars.size()));

    struct Case {
        std::vector<std::string> arguments;
        double limit_gib;
    };
    const std::vector<Case> cases = {
        {{"inspect", "sparse.wp"}, options.limit_gib},
        {{"verify-roundtrip", "sparse.wp"}, options.limit_gib},
        {{"save-copy", "sparse.md", "copy.md"}, options.limit_gib},
        {{"inspect", "sparse.wp"}, 0},
        {{"save-copy", "dollars.md", "copy.md"}, 1.5},
        {{"save-copy", "dollars.md", "copy.md"}, 0.7},
    };
    std::printf("program %s, sparse files of %.1f GiB\n\n", options.program.c_str(), options.size_gib);
    std::printf("%-34s %9s %6s %8s %11s  %s\n", "command", "limit", "status", "wall s", "peak KiB", "last line of stderr");
    for (const Case& c : cases) {
        fs::remove(folder / "copy.md");
        std::vector<std::string> arguments = {options.program};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const vt::bench::LimitedRun outcome =
            vt::bench::run_limited(arguments, c.limit_gib > 0 ? gib(c.limit_gib) : RLIM_INFINITY, folder);
        std::ostringstream command;
        for (const std::string& a : c.arguments) command << a << ' ';
        char limit[32];
        std::snprintf(limit, sizeof limit, c.limit_gib > 0 ? "%.1f GiB" : "none", c.limit_gib);
        std::printf("%-34s %9s %6d %8.2f %11ld  %s\n", command.str().c_str(), limit, outcome.status, outcome.wall_s,
                    outcome.peak_kib, outcome.last_line.c_str());
        std::fflush(stdout);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
