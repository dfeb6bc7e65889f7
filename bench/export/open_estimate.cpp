// What opening a document costs beside what the open's check expects it to
// cost: whole processes of the release program (`inspect`, `save-copy` to a
// WP name, and the editor up to its first screen with its pages worked out)
// on generated documents (code-heavy WP 5.1: every word in attribute codes,
// tab, indent, margin and font codes on every line; Markdown; plain text
// with some codes) and on the corpus files. For each it prints the file's
// size, the estimate (export/open/open_cost), each one's peak resident
// memory less that of the same on the blank document, the most the heap held
// while this bench opened the file itself (open_document, every allocation
// counted: the one figure fine enough for the small corpus files), and the
// estimate over the largest of these. The goal it is read against: between
// 1 and 1.5 (an estimate below the peak is covered by caught exhaustion).
// Peaks of whole processes are GNU time's (/usr/bin/time, which must be
// there). With --cap-mib=N the program also runs `inspect` and `save-copy` under an
// address-space limit of N MiB: the exit status and the last line of
// standard error show whether the document opened.
//
// Run with --help for the options. Not a test: it judges nothing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <new>
#include <vector>

#include "../support/bench_options.hpp"
#include "../support/editor_pty.hpp"
#include "../support/generated_documents.hpp"
#include "../support/run_child.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_state.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "export/open/open_cost.hpp"
#include "export/open/open_document.hpp"

// Every allocation of this process counted, so that the heap's most while a
// document is opened here can be read.
namespace {
std::atomic<std::size_t> g_heap_now{0};
std::atomic<std::size_t> g_heap_most{0};

void* counted(void* block) {
    if (block == nullptr) throw std::bad_alloc();
    const std::size_t now = g_heap_now.fetch_add(::malloc_usable_size(block)) + ::malloc_usable_size(block);
    std::size_t most = g_heap_most.load();
    while (now > most && !g_heap_most.compare_exchange_weak(most, now)) {}
    return block;
}

void uncounted(void* block) noexcept {
    if (block == nullptr) return;
    g_heap_now.fetch_sub(::malloc_usable_size(block));
    std::free(block);
}
}  // namespace

void* operator new(std::size_t size) { return counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new[](std::size_t size) { return counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new(std::size_t size, std::align_val_t align) {
    return counted(std::aligned_alloc(static_cast<std::size_t>(align),
                                      (size + static_cast<std::size_t>(align) - 1) & ~(static_cast<std::size_t>(align) - 1)));
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* block) noexcept { uncounted(block); }
void operator delete[](void* block) noexcept { uncounted(block); }
void operator delete(void* block, std::size_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { uncounted(block); }
void operator delete(void* block, std::align_val_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::align_val_t) noexcept { uncounted(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { uncounted(block); }

namespace {

namespace fs = std::filesystem;
using vt::Bytes;
using vt::bench::code_heavy_file;
using vt::bench::take_value;

constexpr const char* kHelp = R"(usage: bench_open_estimate [options]

Runs velloc-tessaron (release build) inspect, save-copy and the editor (to
its first screen) on generated documents and the corpus files, opens each
itself counting the heap, and prints each one's estimated cost beside the
measured peaks (the program's less the blank document's).

  --codes-mib=N     the code-heavy WP 5.1 document's size (default 28)
  --markdown-mib=N  the Markdown document's size (default 20)
  --text-mib=N      the mostly plain WP 5.1 document's size (default 50)
  --corpus=DIR      the corpus folder (default: tests/data/corpus beside
                    the build)
  --cap-mib=N       also run inspect and save-copy under this address-space
                    limit
  --no-editor       leave the editor out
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
    bool editor = true;
};

constexpr std::size_t kMiB = std::size_t{1} << 20;

void append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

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

// One run in `folder`, under the address-space limit when it is not 0. The
// peak is GNU time's report of the command (a child of its own, so that
// none of this bench's memory counts in it, as a child's peak taken after a
// fork of this bench would count what the bench held).
vt::bench::LimitedRun run(const std::vector<std::string>& arguments, std::uint64_t cap, const fs::path& folder) {
    const fs::path peak = folder / "peak.txt";
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peak.string()};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    vt::bench::LimitedRun outcome = vt::bench::run_limited(timed, cap, folder);
    outcome.peak_kib = 0;
    std::ifstream peak_in(peak);
    for (std::string line; std::getline(peak_in, line);) outcome.peak_kib = std::atol(line.c_str());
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

// The editor's peak at its first screen (its pages worked out), 0 when it
// shows none (a file it refuses).
long editor_peak(const Options& options, const fs::path& document, const fs::path& home) {
    vt::bench::EditorPty pty(vt::bench::PtySettings{options.program}, document, home);
    const auto first = pty.wait_frame(pty.started(), std::chrono::milliseconds(300), std::chrono::seconds(300));
    const long peak = first.first_frame && !first.ended ? vt::bench::vm_hwm_kib(pty.pid()) : 0;
    (void)pty.finish();
    return peak;
}

long median_editor_peak(const Options& options, const fs::path& document, const fs::path& home) {
    std::vector<long> peaks;
    for (int i = 0; i < options.runs; ++i) peaks.push_back(editor_peak(options, document, home));
    std::sort(peaks.begin(), peaks.end());
    return peaks[peaks.size() / 2];
}

// The most the heap held, beyond what it held before, while the document
// was opened here; 0 when it did not open.
long heap_peak_kib(const fs::path& document) {
    const std::size_t before = g_heap_now.load();
    g_heap_most.store(before);
    const bool opened = vt::open_document(document).has_value();
    return opened ? static_cast<long>((g_heap_most.load() - before) / 1024) : 0;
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
        } else if (arg == "--no-editor") {
            options.editor = false;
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
    const fs::path home = folder / "home";
    fs::create_directories(home);
    const long blank_editor = options.editor ? median_editor_peak(options, folder / "blank.wp", home) : 0;
    std::printf(
        "program %s; peaks are medians of %d runs, less the blank document's (inspect %ld KiB, save-copy %ld "
        "KiB, editor %ld KiB); heap: this bench's open\n\n",
        options.program.c_str(), options.runs, blank_inspect, blank_copy, blank_editor);
    std::printf("%-26s %9s %12s %11s %11s %11s %11s %6s", "document", "size KiB", "estimate KiB", "inspect KiB",
                "copy KiB", "editor KiB", "heap KiB", "ratio");
    if (options.cap_mib > 0) std::printf("  under %.0f MiB: inspect, save-copy (status, last line)", options.cap_mib);
    std::printf("\n");
    for (const fs::path& document : documents) {
        const Bytes bytes = read_file(document);
        const bool markdown = document.extension() == ".md";
        vt::OpenCost cost(markdown);
        const std::uint64_t estimate = cost.update(bytes, bytes.size());
        const std::string path = document.string();
        const long inspect = median_peak(options, {"inspect", path}, folder) - (markdown ? blank_md : blank_inspect);
        const long copy = median_peak(options, {"save-copy", path, "copy.wp"}, folder) - blank_copy;
        const long editor =
            options.editor ? std::max(0L, median_editor_peak(options, document, home) - blank_editor) : 0;
        const long heap = heap_peak_kib(document);
        const long peak = std::max({inspect, copy, editor, heap, 1L});
        std::printf("%-26s %9zu %12llu %11ld %11ld %11ld %11ld %6.2f", document.filename().string().c_str(),
                    bytes.size() / 1024, static_cast<unsigned long long>(estimate / 1024), inspect, copy, editor, heap,
                    static_cast<double>(estimate) / 1024.0 / static_cast<double>(peak));
        if (options.cap_mib > 0) {
            const auto cap = static_cast<std::uint64_t>(options.cap_mib * kMiB);
            fs::remove(folder / "copy.wp");
            for (const auto& command : {std::vector<std::string>{options.program, "inspect", path},
                                        std::vector<std::string>{options.program, "save-copy", path, "copy.wp"}}) {
                const vt::bench::LimitedRun capped = run(command, cap, folder);
                std::printf("  %d %s", capped.status, capped.status == 0 ? "" : capped.last_line.c_str());
            }
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    fs::remove_all(folder, error);
    return 0;
}
