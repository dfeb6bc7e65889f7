// What opening a document costs beside what the open's check expects it to
// cost: whole processes of the release program (`inspect`, and `save-copy`
// to a WP name) on generated documents (code-heavy WP 5.1: every word in
// attribute codes, tab, indent, margin and font codes on every line;
// Markdown; plain text with some codes) and on the corpus files. For each it
// prints the file's size, the estimate (export/open/open_cost), each
// command's peak resident memory less that of the same command on the blank
// document, and the estimate over the larger of the two. The goal it is read
// against: between 1 and 1.5 for the large documents (an estimate below the
// peak is covered by caught exhaustion). With --cap-mib=N the commands also
// run under an address-space limit of N MiB: the exit status and the last
// line of standard error show whether the document opened.
//
// Run with --help for the options. Not a test: it judges nothing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../support/bench_options.hpp"
#include "../support/run_child.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_state.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "export/open/open_cost.hpp"

namespace {

namespace fs = std::filesystem;
using vt::Bytes;
using vt::bench::take_value;

constexpr const char* kHelp = R"(usage: bench_open_estimate [options]

Runs velloc-tessaron (release build) inspect and save-copy on generated
documents and the corpus files, and prints each one's estimated cost beside
its measured peak memory (less the blank document's).

  --codes-mib=N     the code-heavy WP 5.1 document's size (default 28)
  --markdown-mib=N  the Markdown document's size (default 20)
  --text-mib=N      the mostly plain WP 5.1 document's size (default 50)
  --corpus=DIR      the corpus folder (default: tests/data/corpus beside
                    the build)
  --cap-mib=N       also run each command under this address-space limit
  --runs=N          runs of each command, the median peak taken (default 3)
  --program=PATH    the program (default: the build's own)
)";

struct Options {
    double codes_mib = 28;
    double markdown_mib = 20;
    double text_mib = 50;
    fs::path corpus;
    double cap_mib = 0;
    int runs = 3;
    std::string program;
};

constexpr std::size_t kMiB = std::size_t{1} << 20;

void append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Every word between an attribute's on and off codes; each line begins with
// margin, tab-set-free indent and font codes and ends in a hard return.
Bytes code_heavy_file(std::size_t size) {
    const vt::ByteView blank = vt::blank_ru51_bytes();
    Bytes file(blank.begin(), blank.end());
    file.reserve(size + 4096);
    std::mt19937 rng(7);
    const vt::FormatState state;
    const Bytes margins = vt::format_function_code(vt::format_kind::LeftRightMargins{900, 1200})->raw;
    const Bytes font = vt::font_change_code("Courier", 600)->raw;
    const Bytes indent = vt::indent_code(state, 2400, 0).raw;
    const Bytes tab = vt::tab_align_code(state, false).raw;
    for (std::size_t line = 0; file.size() < size; ++line) {
        append(file, margins);
        if (line % 4 == 0) append(file, font);
        append(file, indent);
        for (int word = 0; word < 10; ++word) {
            const auto attribute = static_cast<std::uint8_t>(rng() % 16);
            file.insert(file.end(), {0xC3, attribute, 0xC3});
            const int length = 2 + static_cast<int>(rng() % 7);
            for (int i = 0; i < length; ++i) file.push_back(static_cast<std::uint8_t>('a' + rng() % 26));
            file.insert(file.end(), {0xC4, attribute, 0xC4});
            if (word == 5) append(file, tab);
            file.push_back(' ');
        }
        file.push_back(0x0A);
    }
    return file;
}

// Paragraphs of words with a bold pair and a hard return; a margin code
// every fourth.
Bytes text_file(std::size_t size) {
    const vt::ByteView blank = vt::blank_ru51_bytes();
    Bytes file(blank.begin(), blank.end());
    file.reserve(size + 4096);
    std::mt19937 rng(11);
    const Bytes margins = vt::format_function_code(vt::format_kind::LeftRightMargins{900, 1200})->raw;
    for (std::size_t paragraph = 0; file.size() < size; ++paragraph) {
        for (int word = 0; word < 50; ++word) {
            const int length = 2 + static_cast<int>(rng() % 8);
            for (int i = 0; i < length; ++i) file.push_back(static_cast<std::uint8_t>('a' + rng() % 26));
            file.push_back(' ');
            if (word == 20) file.insert(file.end(), {0xC3, 0x0C, 0xC3});
            if (word == 23) file.insert(file.end(), {0xC4, 0x0C, 0xC4});
        }
        if (paragraph % 4 == 0) append(file, margins);
        file.push_back(0x0A);
    }
    return file;
}

// Headings, paragraphs with emphasis, code spans, links and math, lists and
// some text beyond ASCII.
Bytes markdown_file(std::size_t size) {
    std::string text;
    text.reserve(size + 4096);
    std::mt19937 rng(5);
    const auto words = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const int length = 2 + static_cast<int>(rng() % 8);
            for (int j = 0; j < length; ++j) text += static_cast<char>('a' + rng() % 26);
            text += ' ';
        }
    };
    for (std::size_t block = 0; text.size() < size; ++block) {
        text += "## Section ";
        text += std::to_string(block);
        text += "\n\n";
        words(20);
        text += "*emphasis* and **strong** `code` [a link](http://example.com) $x^2$ caf\u00e9 \u00fcber ";
        words(20);
        text += "\n\n- item one\n- item two ";
        words(5);
        text += "\n\n";
    }
    return Bytes(text.begin(), text.end());
}

void write_file(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes read_file(const fs::path& path) {
    Bytes bytes(fs::file_size(path));
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

struct Run {
    int status = -1;
    long peak_kib = 0;
    std::string last_line;
};

// One run in `folder`, under the address-space limit when it is not 0.
Run run(const std::vector<std::string>& arguments, std::uint64_t cap, const fs::path& folder) {
    const fs::path errors = folder / "stderr.txt";
    std::vector<char*> argv = vt::bench::exec_argv(arguments);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (cap > 0) {
            const struct rlimit limit { cap, cap };
            ::setrlimit(RLIMIT_AS, &limit);
        }
        const int null = ::open("/dev/null", O_RDWR);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        ::chdir(folder.c_str());
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    Run outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.peak_kib = usage.ru_maxrss;
    std::ifstream in(errors);
    for (std::string line; std::getline(in, line);) outcome.last_line = line;
    return outcome;
}

// The median peak of a command over the runs (the copy removed each time).
long median_peak(const Options& options, const std::vector<std::string>& command, const fs::path& folder) {
    std::vector<long> peaks;
    for (int i = 0; i < options.runs; ++i) {
        fs::remove(folder / "copy.wp");
        std::vector<std::string> arguments = {options.program};
        arguments.insert(arguments.end(), command.begin(), command.end());
        peaks.push_back(run(arguments, 0, folder).peak_kib);
    }
    std::sort(peaks.begin(), peaks.end());
    return peaks[peaks.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    options.program = vt::bench::program_path();
    options.corpus = fs::path(options.program).parent_path() / "../../tests/data/corpus";
    const bool read = vt::bench::read_arguments(argc, argv, kHelp, [&](std::string_view arg) {
        std::string value;
        if (take_value(arg, "--codes-mib", value)) {
            options.codes_mib = std::strtod(value.c_str(), nullptr);
        } else if (take_value(arg, "--markdown-mib", value)) {
            options.markdown_mib = std::strtod(value.c_str(), nullptr);
        } else if (take_value(arg, "--text-mib", value)) {
            options.text_mib = std::strtod(value.c_str(), nullptr);
        } else if (take_value(arg, "--corpus", value)) {
            options.corpus = value;
        } else if (take_value(arg, "--cap-mib", value)) {
            options.cap_mib = std::strtod(value.c_str(), nullptr);
        } else if (take_value(arg, "--runs", value)) {
            options.runs = std::max(1, std::atoi(value.c_str()));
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
    const fs::path folder = fs::temp_directory_path() / ("vt-open-estimate-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const vt::ByteView blank = vt::blank_ru51_bytes();
    write_file(folder / "blank.wp", Bytes(blank.begin(), blank.end()));
    write_file(folder / "blank.md", Bytes{'x', '\n'});

    std::vector<fs::path> documents;
    const auto generated = [&](const std::string& name, const Bytes& bytes) {
        write_file(folder / name, bytes);
        documents.push_back(folder / name);
    };
    generated("codes.wp", code_heavy_file(static_cast<std::size_t>(options.codes_mib * kMiB)));
    generated("text.wp", text_file(static_cast<std::size_t>(options.text_mib * kMiB)));
    generated("notes.md", markdown_file(static_cast<std::size_t>(options.markdown_mib * kMiB)));
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(options.corpus, error)) {
        if (entry.is_regular_file()) documents.push_back(entry.path());
    }
    std::sort(documents.begin() + 3, documents.end());

    const long blank_inspect = median_peak(options, {"inspect", "blank.wp"}, folder);
    const long blank_copy = median_peak(options, {"save-copy", "blank.wp", "copy.wp"}, folder);
    const long blank_md = median_peak(options, {"inspect", "blank.md"}, folder);
    std::printf(
        "program %s; peaks are medians of %d runs, less the blank document's (inspect %ld KiB, save-copy %ld "
        "KiB)\n\n",
        options.program.c_str(), options.runs, blank_inspect, blank_copy);
    std::printf("%-34s %10s %12s %12s %12s %7s", "document", "size KiB", "estimate KiB", "inspect KiB", "copy KiB",
                "ratio");
    if (options.cap_mib > 0) std::printf("  under %.0f MiB: status, last line", options.cap_mib);
    std::printf("\n");
    for (const fs::path& document : documents) {
        const Bytes bytes = read_file(document);
        const bool markdown = document.extension() == ".md";
        vt::OpenCost cost(markdown);
        const std::uint64_t estimate = cost.update(bytes, bytes.size());
        const std::string path = document.string();
        const long inspect = median_peak(options, {"inspect", path}, folder) - (markdown ? blank_md : blank_inspect);
        const long copy = median_peak(options, {"save-copy", path, "copy.wp"}, folder) - blank_copy;
        const long peak = std::max({inspect, copy, 1L});
        std::printf("%-34s %10zu %12llu %12ld %12ld %7.2f", document.filename().string().c_str(), bytes.size() / 1024,
                    static_cast<unsigned long long>(estimate / 1024), inspect, copy,
                    static_cast<double>(estimate) / 1024.0 / static_cast<double>(peak));
        if (options.cap_mib > 0) {
            const Run capped =
                run({options.program, "inspect", path}, static_cast<std::uint64_t>(options.cap_mib * kMiB), folder);
            std::printf("  %d %s", capped.status, capped.status == 0 ? "" : capped.last_line.c_str());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    fs::remove_all(folder, error);
    return 0;
}
